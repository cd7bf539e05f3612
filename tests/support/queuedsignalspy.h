#pragma once

#include <QList>
#include <QObject>
#include <QTestEventLoop>
#include <QVariant>

#include <type_traits>

// Records the emissions of a signal that another thread emits, as QSignalSpy does, but through a queued connection
// to this object: the arguments are appended on the thread that reads them, and the spy may go while the other
// thread still emits. (Qt 6.4's QSignalSpy appends on the emitting thread without a lock.) An emission is recorded
// once this thread's events are processed: wait(), QTRY_*, or processEvents() after the other thread ended.
class QueuedSignalSpy : public QObject, public QList<QList<QVariant>>
{
public:
    template <typename Object, typename Sender, typename... Args>
    QueuedSignalSpy(const Object* sender, void (Sender::*signal)(Args...))
    {
        connect(static_cast<const Sender*>(sender), signal, this, [this](std::decay_t<Args>... arguments) {
            append(QList<QVariant>{QVariant::fromValue(arguments)...});
            m_loop.exitLoop();
        }, Qt::QueuedConnection);
    }

    // Waits for one more emission; false when none came in the time.
    bool wait(int timeoutMs = 5000)
    {
        const qsizetype before = size();
        m_loop.enterLoopMSecs(timeoutMs);
        return size() > before;
    }

private:
    QTestEventLoop m_loop;
};
