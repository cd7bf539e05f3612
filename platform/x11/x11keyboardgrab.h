#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

// An active keyboard grab for one window while it is shown, so that its keys reach it while another
// client has the focus. X refuses a grab on a window that cannot be seen yet, or while another client
// holds one, so the grab is taken at the window's first exposure and retried for a while; it is given
// back when the window hides or the grab is released. The focus changes the grab itself makes (a grab
// focuses its window for as long as it lasts) never reach Qt, so taking or giving back the grab neither
// activates the window nor reads as a focus loss. Does nothing off X11.
class X11KeyboardGrab : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit X11KeyboardGrab(QObject* parent = nullptr);
    ~X11KeyboardGrab() override;

    // Replaces any earlier window; the grab is taken as soon as the window can be seen.
    void hold(QWindow* window);
    void release();

    QWindow* window() const { return m_window; }
    bool isHeld() const { return m_held; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tryGrab();

    QPointer<QWindow> m_window;
    quint32 m_nativeWindow = 0;
    bool m_held = false;
    int m_attemptsLeft = 0;
    QTimer m_retry;
};
