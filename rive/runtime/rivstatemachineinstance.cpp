/*
 * Runs a state machine over an artboard: each advance moves every layer's animation, takes at most
 * one transition per layer, applies the animations and then advances the artboard. Conditions read
 * the view model instance, either the one bound here or the artboard's own. Pointer, key and text
 * input don't change states directly: they write to that instance, and the next advance sees the
 * result through the conditions. Triggers work by comparing the instance's firing count with the
 * count last seen, which is brought up to date once all layers have had their turn.
 */
#include "rivstatemachineinstance.h"

#include "rivartboardinstance.h"
#include "rivfocusmanager.h"
#include "rivlinearanimationinstance.h"
#include "rivviewmodelinstance.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

namespace riv {

namespace {

// The key code that keyInput takes as deleting the last character of a text input.
constexpr int BackspaceKey = 259;

template <typename T>
bool compare(Comparison comparison, T value, T constant)
{
    switch (comparison) {
    case Comparison::Equal:
        return value == constant;
    case Comparison::NotEqual:
        return value != constant;
    case Comparison::Less:
        return value < constant;
    case Comparison::LessOrEqual:
        return value <= constant;
    case Comparison::Greater:
        return value > constant;
    case Comparison::GreaterOrEqual:
        return value >= constant;
    // Triggers are decided in holds() by their counts, so a Fired comparison against an ordinary
    // value never holds.
    case Comparison::Fired:
        return false;
    }
    return false;
}

} // namespace

// Where one layer stands. The indices refer to the layer's own states, and -1 means none; a layer
// without an entry state stays at -1 and never transitions.
struct StateMachineInstance::LayerState
{
    const Layer *layer = nullptr;
    qint32 current = -1;
    qint32 any = -1;
    // Null while the current state plays no animation.
    std::unique_ptr<LinearAnimationInstance> animation;
};

StateMachineInstance::StateMachineInstance(const StateMachine *machine, ArtboardInstance *artboard)
    : m_machine(*machine)
    , m_artboard(artboard)
{
    // Maps a trigger's path to its slot in m_seenTriggers. Conditions on the same path share a
    // slot, so two layers waiting for one trigger add one counter, not two.
    QHash<QByteArray, qsizetype> triggers;
    for (const Layer &layer : m_machine.layers) {
        m_layers.push_back(LayerState{
            &layer, firstStateOfKind(layer, StateKind::Entry), firstStateOfKind(layer, StateKind::Any), nullptr });
        for (const Transition &transition : layer.transitions) {
            for (const Condition &condition : transition.conditions) {
                // Keyed by the condition's address, so the machine's lists must stay where they
                // are while this instance lives. Every condition gets an entry here, which holds()
                // relies on.
                ConditionState &state = m_conditions[&condition];
                if (condition.comparison != Comparison::Fired)
                    continue;
                const auto known = triggers.constFind(condition.path);
                state.seen = known != triggers.cend() ? *known : m_seenTriggers.size();
                if (known == triggers.cend()) {
                    triggers.insert(condition.path, state.seen);
                    m_seenTriggers.append(0);
                }
            }
        }
    }
    if (FocusManager *focus = m_artboard->focusManager())
        focus->addStateMachine(this);
}

StateMachineInstance::~StateMachineInstance()
{
    // The artboard is still used here, so it must outlive this instance.
    if (FocusManager *focus = m_artboard->focusManager())
        focus->removeStateMachine(this);
}

// Covers the states entered by the latest advance only, in layer order; null outside that range.
const State *StateMachineInstance::stateChangedByIndex(qsizetype index) const
{
    return index >= 0 && index < m_changes.size() ? m_changes.at(index) : nullptr;
}

qsizetype StateMachineInstance::currentAnimationCount() const
{
    return std::count_if(m_layers.begin(), m_layers.end(),
                         [](const LayerState &layer) { return bool(layer.animation); });
}

LinearAnimationInstance *StateMachineInstance::currentAnimationByIndex(qsizetype index) const
{
    for (const LayerState &layer : m_layers) {
        // The index drops only at layers that have an animation. With animations in layers 0 and
        // 2, index 1 becomes 0 at layer 0, skips layer 1 and returns layer 2's. A negative index
        // never meets 0 and gives null.
        if (layer.animation && index-- == 0)
            return layer.animation.get();
    }
    return nullptr;
}

qint32 StateMachineInstance::firstStateOfKind(const Layer &layer, StateKind kind)
{
    for (qsizetype i = 0; i < layer.states.size(); ++i) {
        if (layer.states.at(i).kind == kind)
            return qint32(i);
    }
    return -1;
}

const LinearAnimation *StateMachineInstance::animationOf(const Artboard &artboard, const State &state)
{
    const QList<LinearAnimation> &animations = artboard.animations;
    // The index comes from the definition, so it is checked against this artboard's list before
    // use.
    if (state.kind != StateKind::Animation || state.animation < 0 || state.animation >= animations.size())
        return nullptr;
    return &animations.at(state.animation);
}

void StateMachineInstance::bindViewModelInstance(std::shared_ptr<ViewModelInstance> instance)
{
    m_viewModel = std::move(instance);
    // Firings before the binding belong to no advance of this machine.
    consumeTriggers();
}

ViewModelInstance *StateMachineInstance::viewModelInstance() const
{
    // An instance bound here takes precedence over the artboard's.
    return m_viewModel ? m_viewModel.get() : m_artboard->viewModelInstance().get();
}

bool StateMachineInstance::advanceAndApply(float seconds)
{
    // A time that is not finite would leave every playhead undefined from then on.
    if (!std::isfinite(seconds))
        seconds = 0;
    m_changes.clear();
    resolveConditions();
    bool more = false;
    // The call stands before the || so that every layer advances even when an earlier one has
    // already asked for more.
    for (LayerState &layer : m_layers)
        more = advanceLayer(layer, seconds) || more;
    // Applied only after all layers have moved, so a state entered in this advance already shows
    // its animation.
    for (LayerState &layer : m_layers) {
        if (layer.animation)
            layer.animation->apply();
    }
    // Marked as seen only after every layer has tested its transitions; doing it earlier would
    // hide a firing from the later layers.
    more = consumeTriggers() || more;
    // Input since the last advance asks for one more, and the exchange clears the flag so that it
    // does so once.
    more = std::exchange(m_eventPending, false) || more;
    m_artboard->advance(seconds);
    return more;
}

bool StateMachineInstance::advanceLayer(LayerState &layer, float seconds)
{
    bool moving = false;
    // Moves before the transitions are tested, so an exit time reached in this step counts at
    // once. At speed 2, a step of 0.5 s moves the animation by 1 s.
    if (layer.animation)
        moving = layer.animation->advance(seconds * layer.layer->states.at(layer.current).speed);
    if (const Transition *transition = findTransition(layer)) {
        enter(layer, transition->to);
        return true;
    }
    return moving;
}

const Transition *StateMachineInstance::findTransition(const LayerState &layer) const
{
    if (layer.current < 0)
        return nullptr;
    // The current state's own transitions come before those from the any state, and within each
    // group the first allowed one wins.
    for (const Transition &transition : layer.layer->transitions) {
        if (transition.from == layer.current && allowed(layer, transition))
            return &transition;
    }
    for (const Transition &transition : layer.layer->transitions) {
        // An any-state edge to the state already current is not taken again.
        if (layer.any >= 0 && transition.from == layer.any && transition.to != layer.current
            && allowed(layer, transition))
            return &transition;
    }
    return nullptr;
}

bool StateMachineInstance::allowed(const LayerState &layer, const Transition &transition) const
{
    if (transition.flags & Transition::Disabled)
        return false;
    if (!std::all_of(transition.conditions.begin(), transition.conditions.end(),
                     [this](const Condition &condition) { return holds(condition); }))
        return false;
    // The time within the current loop, as a looping animation's time already is.
    if (transition.exitTime && layer.animation)
        return layer.animation->time() >= *transition.exitTime * layer.animation->durationSeconds();
    return true;
}

void StateMachineInstance::resolveConditions()
{
    const ViewModelInstance *viewModel = viewModelInstance();
    // The definition, not its index: an instance of another file may have the same index and other paths.
    const ViewModel *resolving = viewModel ? &viewModel->viewModel() : nullptr;
    // Paths resolve against the definition, so changing to another instance of the same one keeps
    // them.
    if (resolving == m_resolvedViewModel)
        return;
    m_resolvedViewModel = resolving;
    for (auto it = m_conditions.begin(); it != m_conditions.end(); ++it)
        it->path = viewModel ? viewModel->resolve(it.key()->path) : std::nullopt;
}

bool StateMachineInstance::holds(const Condition &condition) const
{
    const ViewModelInstance *viewModel = viewModelInstance();
    const ConditionState &state = m_conditions.find(&condition).value();
    const Property *property = viewModel && state.path ? viewModel->property(*state.path) : nullptr;
    if (!property)
        return false;
    // Holds if the trigger has fired since it was last seen: a count of 3 against 2 seen holds
    // until consumeTriggers() stores the 3. A condition without a slot, one whose comparison is
    // not Fired, never holds on a trigger.
    if (property->kind == PropertyKind::Trigger)
        return state.seen >= 0 && viewModel->triggerCount(*state.path) > m_seenTriggers.at(state.seen);
    const Value *value = viewModel->value(*state.path);
    switch (property->kind) {
    case PropertyKind::Number:
        return compare(condition.comparison, value->number, condition.constant.number);
    case PropertyKind::Boolean:
        return compare(condition.comparison, value->boolean, condition.constant.boolean);
    case PropertyKind::Enum:
        return compare(condition.comparison, value->index, condition.constant.index);
    default:
        return false;
    }
}

bool StateMachineInstance::consumeTriggers()
{
    resolveConditions();
    const ViewModelInstance *viewModel = viewModelInstance();
    bool pending = false;
    for (auto it = m_conditions.cbegin(); it != m_conditions.cend(); ++it) {
        if (it->seen < 0)
            continue;
        // An unresolved path counts as 0, which also resets the slot for a later instance.
        const quint32 count = viewModel && it->path ? viewModel->triggerCount(*it->path) : 0;
        quint32 &seen = m_seenTriggers[it->seen];
        // Conditions sharing a slot find it already updated after the first, so pending must keep
        // its earlier value.
        pending = pending || count != seen;
        seen = count;
    }
    return pending;
}

void StateMachineInstance::enter(LayerState &layer, qint32 state)
{
    const State &entered = layer.layer->states.at(state);
    layer.current = state;
    m_changes.append(&entered);
    // Replaces the previous state's animation; entering a state of another kind leaves the layer
    // without one.
    layer.animation = entered.kind == StateKind::Animation ? m_artboard->animationAt(entered.animation) : nullptr;
}

HitResult StateMachineInstance::pointerDown(QPointF position, int pointerId)
{
    return pointer(PointerEvent::Down, position, pointerId);
}

HitResult StateMachineInstance::pointerMove(QPointF position, int pointerId)
{
    return pointer(PointerEvent::Move, position, pointerId);
}

HitResult StateMachineInstance::pointerUp(QPointF position, int pointerId)
{
    return pointer(PointerEvent::Up, position, pointerId);
}

HitResult StateMachineInstance::pointerExit(QPointF position, int pointerId)
{
    return pointer(PointerEvent::Exit, position, pointerId);
}

HitResult StateMachineInstance::dragStart(QPointF position, int pointerId)
{
    return pointer(PointerEvent::DragStart, position, pointerId);
}

HitResult StateMachineInstance::dragEnd(QPointF position, int pointerId)
{
    return pointer(PointerEvent::DragEnd, position, pointerId);
}

// Works out which targets the pointer is over, compares them with those it was over before, and
// then fires the matching listeners in their order. Hover and drag are kept for each pointer id,
// so several pointers don't disturb each other.
HitResult StateMachineInstance::pointer(PointerEvent event, QPointF position, int pointerId)
{
    QSet<qint32> inside;
    HitResult result = HitResult::None;
    // An exit is inside nothing, so every target hovered until now is left.
    if (event != PointerEvent::Exit) {
        QSet<qint32> outside;
        for (const Listener &listener : m_machine.listeners) {
            const qint32 target = listener.target;
            // Several listeners may share a target; the two sets keep each target to one hit test
            // per event.
            if (!inside.contains(target) && !outside.contains(target))
                (m_artboard->hitTest(target, position) ? inside : outside).insert(target);
            if (inside.contains(target))
                result = std::max(result, listener.opaque ? HitResult::HitOpaque : HitResult::Hit);
        }
    }
    // A drag's start and end leave the pointer where it is: no enter or exit.
    const bool drag = event == PointerEvent::DragStart || event == PointerEvent::DragEnd;
    // Taking the old set also removes it, so a pointer that is over nothing leaves no entry
    // behind.
    const QSet<qint32> hovered = drag ? m_hovered.value(pointerId) : m_hovered.take(pointerId);
    if (!drag && !inside.isEmpty())
        m_hovered.insert(pointerId, inside);
    const QSet<qint32> dragged = event == PointerEvent::DragEnd ? m_dragged.take(pointerId) : QSet<qint32>();
    for (const Listener &listener : m_machine.listeners) {
        const bool in = inside.contains(listener.target), was = hovered.contains(listener.target);
        switch (listener.event) {
        case PointerEvent::Enter:
            if (!drag && in && !was)
                fire(listener);
            break;
        case PointerEvent::Exit:
            if (!drag && was && !in)
                fire(listener);
            break;
        case PointerEvent::Down:
        case PointerEvent::Up:
        case PointerEvent::Move:
            if (in && listener.event == event)
                fire(listener);
            break;
        case PointerEvent::DragStart:
            if (in && event == PointerEvent::DragStart) {
                // Remembered so that the drag's end reaches this target wherever the pointer is by
                // then.
                m_dragged[pointerId].insert(listener.target);
                fire(listener);
            }
            break;
        case PointerEvent::DragEnd:
            // Only targets whose drag start fired for this pointer hear of the end.
            if (dragged.contains(listener.target))
                fire(listener);
            break;
        }
    }
    return result;
}

void StateMachineInstance::fire(const Listener &listener)
{
    run(listener.actions);
    // Set even if the actions changed nothing, so the next advance reports more to do.
    m_eventPending = true;
}

void StateMachineInstance::run(const QList<Action> &actions)
{
    ViewModelInstance *viewModel = viewModelInstance();
    if (!viewModel)
        return;
    for (const Action &action : actions) {
        switch (action.kind) {
        case ActionKind::FireTrigger:
            viewModel->fireTrigger(action.path);
            break;
        case ActionKind::Set:
            viewModel->set(action.path, action.value);
            break;
        case ActionKind::Toggle:
            if (const Value *value = viewModel->value(action.path)) {
                // The stored value is const, so the change is made on a copy and goes back through
                // set().
                Value toggled = *value;
                toggled.boolean = !toggled.boolean;
                viewModel->set(action.path, toggled);
            }
            break;
        }
    }
}

bool StateMachineInstance::keyInput(qint32 node, int key, int modifiers, bool pressed)
{
    const KeyPhase phase = pressed ? KeyPhase::Press : KeyPhase::Release;
    bool handled = false;
    // Every matching binding runs, not just the first, and the modifiers must match exactly.
    for (const KeyBinding &binding : m_machine.keyBindings) {
        if (binding.node == node && binding.key == key && binding.modifiers == quint32(modifiers)
            && binding.phase == phase) {
            run(binding.actions);
            m_eventPending = true;
            handled = true;
        }
    }
    ViewModelInstance *viewModel = viewModelInstance();
    // Deleting happens on press only, and in addition to any binding of the same key.
    if (!pressed || key != BackspaceKey || !viewModel)
        return handled;
    for (const TextInput &input : m_machine.textInputs) {
        const Value *value = input.node == node ? viewModel->value(input.path) : nullptr;
        if (!value)
            continue;
        Value shortened = *value;
        QString text = QString::fromUtf8(shortened.text);
        // Removes a whole code point: a character outside the basic plane takes two UTF-16 units,
        // so a letter followed by an emoji goes from 3 units to 1. Empty text stays empty and
        // still counts as handled.
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
        shortened.text = text.toUtf8();
        viewModel->set(input.path, shortened);
        m_eventPending = true;
        handled = true;
    }
    return handled;
}

bool StateMachineInstance::textInput(qint32 node, QByteArrayView utf8)
{
    ViewModelInstance *viewModel = viewModelInstance();
    bool handled = false;
    for (const TextInput &input : m_machine.textInputs) {
        const Value *value = input.node == node && viewModel ? viewModel->value(input.path) : nullptr;
        if (!value)
            continue;
        Value extended = *value;
        // Appends the bytes at the end as they come, to every input on the node whose path has a
        // value.
        extended.text += utf8;
        viewModel->set(input.path, extended);
        m_eventPending = true;
        handled = true;
    }
    return handled;
}

} // namespace riv
