#pragma once

#include <QObject>

// Watches windows of this process from while they are on screen, so that the capture can start once
// those hidden since have left the screen instead of after a guessed delay.
class WindowsLeavingScreen : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // False when every watched window is still shown (nothing to wait for); otherwise left() follows on
    // the event loop once the hidden ones are off the screen.
    virtual bool await() = 0;

signals:
    void left();
};
