/*
 * Turns the update callbacks into log lines and into signals emitted on the AppUpdater it was
 * given. The pointer is tested before each use, so with a null updater the signals are dropped
 * while the found updates and choices are still logged.
 */
#include "updaterdelegate.h"

#include "appupdater.h"
#include "logger.h"

namespace {

const QString kCategory = QStringLiteral("Sparkle");

}

UpdaterDelegate::UpdaterDelegate(AppUpdater* qtUpdater, const QString& feedUrl)
    : m_qtUpdater(qtUpdater)
    , m_feedUrl(feedUrl)
{
}

void UpdaterDelegate::didFindValidUpdate(const AppcastItem& item)
{
    KLOG_INFO(kCategory, QStringLiteral("Background check found update %1").arg(item.version));
    if (!m_qtUpdater)
        return;
    // The change signal goes out only when the flag flips, while updateFound() below is emitted
    // for each find, even of the same version.
    if (!m_qtUpdater->m_hasUpdateAvailable) {
        m_qtUpdater->m_hasUpdateAvailable = true;
        emit m_qtUpdater->hasUpdateAvailableChanged(true);
    }
    emit m_qtUpdater->updateFound(item.version);
}

void UpdaterDelegate::userDidMakeChoice(int choice, const AppcastItem& item)
{
    switch (choice) {
    case 0:
        KLOG_INFO(kCategory, QStringLiteral("User skipped update %1").arg(item.version));
        if (m_qtUpdater)
            emit m_qtUpdater->updateSkipped(item.version);
        break;
    // Installing is only logged here; no signal tells the updater.
    case 1:
        KLOG_INFO(kCategory, QStringLiteral("User chose to install update %1").arg(item.version));
        break;
    // Takes 2 and also any unknown number, so an unexpected choice counts as postponed.
    default:
        KLOG_INFO(kCategory, QStringLiteral("User dismissed update %1").arg(item.version));
        if (m_qtUpdater)
            emit m_qtUpdater->updatePostponed(item.version);
        break;
    }
}

void UpdaterDelegate::canCheckForUpdatesDidChange(bool canCheck)
{
    if (m_qtUpdater)
        emit m_qtUpdater->canCheckForUpdatesChanged(canCheck);
}
