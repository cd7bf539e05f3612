#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

// The phase machine of the one capture under way in the program. Late events (queued callbacks, timers,
// scroll ticks, workspace switches) carry the generation they started with and are refused once it changed.
class CaptureLifecycle : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(qulonglong generation READ generation NOTIFY changed)
    Q_PROPERTY(bool active READ isActive NOTIFY changed)
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the capture application")

public:
    enum Phase { Idle = 0, Choosing, Dragging, Countdown, Scrolling, Committing, Completed, Canceled };
    Q_ENUM(Phase)

    explicit CaptureLifecycle(QObject* parent = nullptr);

    Phase phase() const;
    qulonglong generation() const;
    bool isActive() const;
    // The document of the capture under way; null when none is.
    QObject* owner() const;

    quint64 begin(QObject* owner);
    Q_INVOKABLE bool accepts(qulonglong generation) const;
    Q_INVOKABLE bool transition(qulonglong generation, Phase next);
    bool complete(QObject* owner);
    bool cancelIfAbandoned(bool overlayVisible, bool captureBusy);

public slots:
    void cancel();
    void activeSpaceChanged();

signals:
    void changed();
    void refreshRequested(qulonglong generation);
    void cancellationRequested(QObject* document);

private:
    static bool isActivePhase(Phase phase);
    static bool isAllowedMove(Phase from, Phase to);
    static QString phaseName(Phase phase);

    QPointer<QObject> m_owner;
    Phase m_phase = Idle;
    quint64 m_generation = 0;
};
