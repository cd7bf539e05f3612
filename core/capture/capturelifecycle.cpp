/*
 * Follows one capture from its start to its completion or cancellation and decides which late
 * events may still act on it. begin() cancels whatever is active and hands out a new generation;
 * transition() and accepts() take that number back and refuse it once cancel() or a desktop
 * refresh has moved it on. The owner is a guarded pointer, so its destruction alone makes the
 * capture inactive.
 */
#include "capturelifecycle.h"

#include "logger.h"

#include <QMetaEnum>

namespace {
const QString kCategory = QStringLiteral("CaptureLifecycle");
}

CaptureLifecycle::CaptureLifecycle(QObject* parent)
    : QObject(parent)
{
}

CaptureLifecycle::Phase CaptureLifecycle::phase() const
{
    return m_phase;
}

qulonglong CaptureLifecycle::generation() const
{
    return m_generation;
}

bool CaptureLifecycle::isActive() const
{
    return m_owner && isActivePhase(m_phase);
}

QObject* CaptureLifecycle::owner() const
{
    return m_owner;
}

bool CaptureLifecycle::isActivePhase(Phase phase)
{
    return phase >= Choosing && phase <= Committing;
}

bool CaptureLifecycle::isAllowedMove(Phase from, Phase to)
{
    // Idle, Completed and Canceled are refused on both sides, so transition() can neither start
    // nor end a capture.
    if (!isActivePhase(from) || !isActivePhase(to))
        return false;
    // Dragging to Dragging, for one, succeeds and emits changed() again.
    if (from == to)
        return true;
    switch (from) {
    case Choosing:
        return to == Dragging || to == Countdown || to == Committing;
    case Dragging:
        return to == Choosing || to == Countdown || to == Scrolling || to == Committing;
    case Countdown:
    case Scrolling:
        return to == Committing;
    default:
        return false;
    }
}

QString CaptureLifecycle::phaseName(Phase phase)
{
    return QString::fromLatin1(QMetaEnum::fromType<Phase>().valueToKey(phase));
}

quint64 CaptureLifecycle::begin(QObject* owner)
{
    cancel();
    ++m_generation;
    m_owner = owner;
    m_phase = owner ? Choosing : Idle;
    emit changed();
    return m_generation;
}

void CaptureLifecycle::cancel()
{
    if (!isActive())
        return;
    ++m_generation;
    m_phase = Canceled;
    // The owner is cleared before the signals go out, so a slot that calls cancel() again finds
    // nothing under way; the signal carries the old owner.
    QObject* oldOwner = std::exchange(m_owner, nullptr);
    emit changed();
    emit cancellationRequested(oldOwner);
}

bool CaptureLifecycle::accepts(qulonglong generation) const
{
    return isActive() && generation == m_generation;
}

bool CaptureLifecycle::transition(qulonglong generation, Phase next)
{
    if (!accepts(generation) || !isAllowedMove(m_phase, next))
        return false;
    m_phase = next;
    emit changed();
    return true;
}

bool CaptureLifecycle::complete(QObject* owner)
{
    if (!isActive() || m_owner != owner)
        return false;
    // The generation stays as it is, yet accepts() refuses it from here on, because Completed is
    // not an active phase.
    m_phase = Completed;
    emit changed();
    return true;
}

bool CaptureLifecycle::cancelIfAbandoned(bool overlayVisible, bool captureBusy)
{
    if (!isActive() || overlayVisible || captureBusy)
        return false;
    KLOG_WARN(kCategory, QStringLiteral("Recovering abandoned capture phase=%1 generation=%2")
                             .arg(phaseName(m_phase))
                             .arg(m_generation));
    cancel();
    return true;
}

void CaptureLifecycle::activeSpaceChanged()
{
    QString action = QStringLiteral("ignore");
    if (isActive()) {
        switch (m_phase) {
        case Countdown:
        case Committing:
            action = QStringLiteral("continue");
            break;
        case Choosing:
            action = QStringLiteral("refresh");
            break;
        default:
            action = QStringLiteral("cancel");
            break;
        }
    }
    KLOG_INFO(kCategory, QStringLiteral("space-changed action=%1 phase=%2 generation=%3")
                             .arg(action, phaseName(m_phase))
                             .arg(m_generation));
    if (action == QLatin1String("refresh")) {
        // The phase stays Choosing while the number moves on: callbacks from the old desktop are
        // refused, and listeners receive the number to go on with.
        ++m_generation;
        emit changed();
        emit refreshRequested(m_generation);
    } else if (action == QLatin1String("cancel")) {
        cancel();
    }
}
