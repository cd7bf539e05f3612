#pragma once

#include "rivdocument.h"
#include "rivpropertyindex.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QSet>

#include <memory>
#include <vector>

namespace riv {

class ArtboardInstance;
class LinearAnimationInstance;
class ViewModelInstance;

enum class HitResult : quint8 { None, Hit, HitOpaque };

// Runs one state machine of an artboard instance: its layers' states and transitions, its pointer listeners, and
// the key bindings and text inputs of the artboard's focused node. Conditions and actions read and write the
// bound view-model instance (the artboard's when the machine has none of its own). The artboard must outlive it.
class StateMachineInstance
{
public:
    StateMachineInstance(const StateMachine *machine, ArtboardInstance *artboard);
    ~StateMachineInstance();
    StateMachineInstance(const StateMachineInstance &) = delete;
    StateMachineInstance &operator=(const StateMachineInstance &) = delete;

    const QByteArray &name() const { return m_machine.name; }
    ArtboardInstance *artboard() const { return m_artboard; }

    // Advances every layer by the seconds (at most one transition each), applies the layers' animations in order
    // and the artboard's bindings; answers whether an animation still moves, a transition was taken, or a trigger
    // or listener event was pending.
    bool advanceAndApply(float seconds);

    // The states entered in the last advance, in layer order.
    qsizetype stateChangedCount() const { return m_changes.size(); }
    const State *stateChangedByIndex(qsizetype index) const;
    // The animations applied in the last advance, in layer order.
    qsizetype currentAnimationCount() const;
    LinearAnimationInstance *currentAnimationByIndex(qsizetype index) const;
    // The timeline an animation state of the artboard plays, or null for any other state.
    static const LinearAnimation *animationOf(const Artboard &artboard, const State &state);
    // The layer's first state of that kind (its entry or any-state), or -1.
    static qint32 firstStateOfKind(const Layer &layer, StateKind kind);

    // Positions in artboard coordinates; the answer says whether a listener's shape lies under the point.
    HitResult pointerDown(QPointF position, int pointerId = 0);
    HitResult pointerMove(QPointF position, int pointerId = 0);
    HitResult pointerUp(QPointF position, int pointerId = 0);
    HitResult pointerExit(QPointF position, int pointerId = 0);
    // A drag that began at the position (the press point) and its end; the end reaches the listeners the start
    // reached, wherever the pointer is.
    HitResult dragStart(QPointF position, int pointerId = 0);
    HitResult dragEnd(QPointF position, int pointerId = 0);

    void bindViewModelInstance(std::shared_ptr<ViewModelInstance> instance);
    ViewModelInstance *viewModelInstance() const;

    // From the artboard's focus manager: a key or text for the focused node.
    bool keyInput(qint32 node, int key, int modifiers, bool pressed);
    bool textInput(qint32 node, QByteArrayView utf8);

private:
    struct LayerState;
    struct ConditionState
    {
        std::optional<PropertyPath> path; // in the view model of m_resolvedViewModel
        qsizetype seen = -1; // a trigger condition's entry in m_seenTriggers
    };

    bool advanceLayer(LayerState &layer, float seconds);
    const Transition *findTransition(const LayerState &layer) const;
    bool allowed(const LayerState &layer, const Transition &transition) const;
    bool holds(const Condition &condition) const;
    // Resolves the conditions' paths in the view model now read, once per view model.
    void resolveConditions();
    void enter(LayerState &layer, qint32 state);
    HitResult pointer(PointerEvent event, QPointF position, int pointerId);
    void fire(const Listener &listener);
    void run(const QList<Action> &actions);
    // Whether a trigger was fired since the last advance; then counts its firings as seen.
    bool consumeTriggers();

    const StateMachine &m_machine;
    ArtboardInstance *m_artboard;
    std::shared_ptr<ViewModelInstance> m_viewModel;
    std::vector<LayerState> m_layers;
    QList<const State *> m_changes;
    QHash<const Condition *, ConditionState> m_conditions;
    const ViewModel *m_resolvedViewModel = nullptr;
    QList<quint32> m_seenTriggers; // per trigger path of a condition: its firings already seen
    QHash<int, QSet<qint32>> m_hovered; // per pointer: the listener targets under it
    QHash<int, QSet<qint32>> m_dragged; // per pointer: the targets that took its drag start
    bool m_eventPending = false;
};

} // namespace riv
