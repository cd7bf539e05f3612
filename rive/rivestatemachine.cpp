/*
 * Passes pointer events and time steps to a runtime state machine and turns what comes back into
 * Qt signals and properties. A call to advance steps the machine, then drains the state changes of
 * that step, then publishes the timeline and playhead. The machine is owned here and may be
 * dropped early by releaseRuntime, so the entry points check for null and answer with None, false
 * or an empty name.
 */
#include "rivestatemachine.h"

#include "rivartboardinstance.h"
#include "rivlinearanimationinstance.h"
#include "rivstatemachineinstance.h"

RiveStateMachine::RiveStateMachine(std::unique_ptr<riv::StateMachineInstance> stateMachine, QObject *parent)
    : QObject(parent)
    , m_stateMachine(std::move(stateMachine))
{
}

RiveStateMachine::~RiveStateMachine()
{
    m_currentStateTimeline.clear();
    m_stateMachine.reset();
}

RiveStateMachine::HitResult RiveStateMachine::hitResultFrom(int runtimeResult)
{
    switch (runtimeResult) {
    case 1:
        return HitResult::Hit;
    case 2:
        return HitResult::HitOpaque;
    default:
        return HitResult::None;
    }
}

void RiveStateMachine::releaseRuntime()
{
    m_stateMachine.reset();
}

QString RiveStateMachine::name() const
{
    return m_stateMachine ? QString::fromUtf8(m_stateMachine->name()) : QString();
}

RiveStateMachine::HitResult RiveStateMachine::pointerDown(QPointF pos, int pointerId)
{
    return m_stateMachine ? hitResultFrom(int(m_stateMachine->pointerDown(pos, pointerId))) : HitResult::None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerMove(QPointF pos, int pointerId)
{
    return m_stateMachine ? hitResultFrom(int(m_stateMachine->pointerMove(pos, pointerId))) : HitResult::None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerUp(QPointF pos, int pointerId)
{
    return m_stateMachine ? hitResultFrom(int(m_stateMachine->pointerUp(pos, pointerId))) : HitResult::None;
}

RiveStateMachine::HitResult RiveStateMachine::pointerExit(QPointF pos, int pointerId)
{
    return m_stateMachine ? hitResultFrom(int(m_stateMachine->pointerExit(pos, pointerId))) : HitResult::None;
}

bool RiveStateMachine::advance(float seconds)
{
    if (!m_stateMachine)
        return false;
    // The changes are drained before the playhead is published, so a directly connected
    // stateChanged handler still reads the timeline and time of the step before.
    const bool more = m_stateMachine->advanceAndApply(seconds);
    drainStateChanges();
    publishCurrentState();
    return more;
}

void RiveStateMachine::drainStateChanges()
{
    const riv::Artboard &artboard = m_stateMachine->artboard()->definition();
    const qsizetype count = m_stateMachine->stateChangedCount();
    for (qsizetype i = 0; i < count; ++i) {
        // A null state is skipped but keeps its index: with three changes and the second one null,
        // the signals carry "0" and "2".
        const riv::State *state = m_stateMachine->stateChangedByIndex(i);
        if (!state)
            continue;
        const riv::LinearAnimation *animation = riv::StateMachineInstance::animationOf(artboard, *state);
        emit stateChanged(QString::number(i), animation ? QString::fromUtf8(animation->name) : QString());
    }
}

void RiveStateMachine::publishCurrentState()
{
    double time = 0;
    QString timeline;
    const qsizetype count = m_stateMachine->currentAnimationCount();
    // The last current animation stands for the machine: of three, index 2 is published. With
    // none, the time goes back to 0 and the timeline name to empty.
    const riv::LinearAnimationInstance *animation =
        count > 0 ? m_stateMachine->currentAnimationByIndex(count - 1) : nullptr;
    if (animation) {
        time = animation->time();
        timeline = QString::fromUtf8(animation->name());
    }
    // The timeline goes first, so its handler still sees the old time when both change.
    if (timeline != m_currentStateTimeline) {
        m_currentStateTimeline = timeline;
        emit currentStateTimelineChanged();
    }
    // A NaN on either side counts as a change.
    if (!(time == m_currentStateTime)) {
        m_currentStateTime = time;
        emit currentStateTimeChanged();
    }
}

void RiveStateMachine::bindViewModelInstance(std::shared_ptr<riv::ViewModelInstance> instance)
{
    // A null instance leaves the present binding alone; it does not unbind.
    if (m_stateMachine && instance)
        m_stateMachine->bindViewModelInstance(std::move(instance));
}
