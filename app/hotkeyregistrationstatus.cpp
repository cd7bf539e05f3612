/*
 * Keeps the set of failed ids and the last published issues, and signals only when either really
 * changes.
 */
#include "hotkeyregistrationstatus.h"

#include <QTimer>

HotkeyRegistrationStatus::HotkeyRegistrationStatus(QObject* parent)
    : QObject(parent)
{
}

bool HotkeyRegistrationStatus::isRegistered(const QString& id) const
{
    return !m_failedIds.contains(id);
}

void HotkeyRegistrationStatus::retryFailedRegistrations()
{
    if (m_retryPending)
        return;
    m_retryPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so a request made by a handler queues a new retry.
        m_retryPending = false;
        emit retryRequested();
    });
}

void HotkeyRegistrationStatus::recordResult(const QString& id, bool enabled, bool registered)
{
    const bool failed = enabled && !registered;
    if (m_failedIds.contains(id) == failed)
        return;
    if (failed)
        m_failedIds.insert(id);
    else
        m_failedIds.remove(id);
    emit registrationChanged(id, !failed);
}

bool HotkeyRegistrationStatus::publishIssues(const QStringList& labels)
{
    const QString joined = labels.join(QStringLiteral(", "));
    // The count is compared too, since a label containing the separator could make different lists
    // join to the same text.
    if (m_issueCount == labels.size() && m_issueLabels == joined)
        return false;
    m_issueCount = int(labels.size());
    m_issueLabels = joined;
    emit issuesChanged();
    return true;
}
