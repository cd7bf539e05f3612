#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QKeyEvent;

// Quitting by holding Command-Q (Super+Q on Linux) instead of on the first press: the press starts
// the gesture, 1.5 s later it is armed, and letting go then confirms it; letting go earlier cancels.
// Each step is reported by invoking the target's method of that name (quitGestureStarted,
// quitGestureArmed, quitGestureCanceled, quitGestureConfirmed), queued. How long the key was held is
// read from the events' own times, so a press and release handled late together still count as held.
class HoldToQuitGesture : public QObject
{
    Q_OBJECT

public:
    enum class State { Idle, Pending, Armed };

    static constexpr int kHoldMs = 1500;

    explicit HoldToQuitGesture(QObject* parent = nullptr);

    void setTarget(QObject* target);
    State state() const { return m_state; }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isQuitPress(const QKeyEvent* event) const;
    bool isRepeatRelease(const QKeyEvent* event) const;
    bool isCommandKey(int key) const;
    bool heldLongEnough(const QKeyEvent* release) const;
    void arm();
    void end(const QKeyEvent* release);
    void finish(const char* signal);
    void report(const char* signal);

    QPointer<QObject> m_target;
    QTimer m_timer;
    State m_state = State::Idle;
    quint64 m_pressTimestamp = 0;
};
