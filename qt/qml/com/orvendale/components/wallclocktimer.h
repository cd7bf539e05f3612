#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// A single-shot timer on the system clock. QML's Timer runs on the animation clock, which can lag the
// wall clock while no frame is drawn and then catch up at once, ending a short delay early.
class WallClockTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    QML_ELEMENT

public:
    explicit WallClockTimer(QObject* parent = nullptr);

    int interval() const { return m_timer.interval(); }
    void setInterval(int interval);
    bool isRunning() const { return m_timer.isActive(); }

    // Starts the delay over from now.
    Q_INVOKABLE void restart();
    Q_INVOKABLE void stop();

signals:
    void triggered();
    void intervalChanged();
    void runningChanged();

private:
    QTimer m_timer;
};
