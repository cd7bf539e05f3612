#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace riv {
class StateMachineInstance;
class ViewModelInstance;
}

// One running state machine of an artboard: pointer input in, per-step state changes out as signals, and the
// timeline it plays with that timeline's playhead. Without an instance every call does nothing.
class RiveStateMachine : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(double currentStateTime READ currentStateTime NOTIFY currentStateTimeChanged)
    Q_PROPERTY(QString currentStateTimeline READ currentStateTimeline NOTIFY currentStateTimelineChanged)

public:
    enum class HitResult { None, Hit, HitOpaque };
    Q_ENUM(HitResult)

    explicit RiveStateMachine(std::unique_ptr<riv::StateMachineInstance> stateMachine, QObject *parent = nullptr);
    ~RiveStateMachine() override;

    // 1 is a hit, 2 an opaque hit, anything else none.
    static HitResult hitResultFrom(int runtimeResult);

    QString name() const;
    riv::StateMachineInstance *raw() const { return m_stateMachine.get(); }
    double currentStateTime() const { return m_currentStateTime; }
    QString currentStateTimeline() const { return m_currentStateTimeline; }

    // Positions in artboard coordinates.
    Q_INVOKABLE HitResult pointerDown(QPointF pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerMove(QPointF pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerUp(QPointF pos, int pointerId = 0);
    Q_INVOKABLE HitResult pointerExit(QPointF pos, int pointerId = 0);

    // Advances and applies the machine; false once it has settled.
    bool advance(float seconds);
    void bindViewModelInstance(std::shared_ptr<riv::ViewModelInstance> instance);
    // Drops the running machine at once (it must go before its artboard); the object then does nothing.
    void releaseRuntime();

signals:
    // The layer is the change's place in the step ("0" for its first); an entry, any or exit state has no name.
    void stateChanged(const QString &layerName, const QString &stateName);
    void currentStateTimeChanged();
    void currentStateTimelineChanged();

private:
    void drainStateChanges();
    void publishCurrentState();

    std::unique_ptr<riv::StateMachineInstance> m_stateMachine;
    double m_currentStateTime = 0;
    QString m_currentStateTimeline;
};
