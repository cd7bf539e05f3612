#pragma once

#include <QObject>

class QSocketNotifier;

// Brings SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a closed terminal) into the event loop: the
// handler only writes the signal's number into a pipe the loop watches, and the loop emits received().
// One instance at a time; its destruction gives the signals their default action back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    // Catches the signals from now on, before there is an instance and an event loop to bring them in: a
    // signal caught waits in the pipe for the instance made later.
    static void catchEarly();
    // Whether one of the signals has been caught in this run.
    static bool caught();

signals:
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
