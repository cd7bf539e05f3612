/*
 * Checks the rules that hold between a document's definitions and returns the first one broken, as
 * a path plus a reason, or an empty string when none is. Empty means success throughout, so
 * callers test isEmpty() and either pass the text up or put the place in front of it. Order
 * matters: view models come before artboards and the nesting walk comes last, because later checks
 * index lists with references that earlier ones have proved in range. Paths in actions,
 * conditions, text inputs and bindings are resolved from the artboard's default view model through
 * one shared property index.
 */
#include "rivvalidator.h"

#include "rivformat.h"
#include "rivpropertyindex.h"

namespace riv {

namespace {

// Calls chain to build a full place: "artboards" with 0 gives "artboards[0]", and that plus
// ".nodes" with 3 gives "artboards[0].nodes[3]".
QString at(const QString &where, qsizetype index)
{
    // The second arg() also scans the text the first one put in, so where must not contain a place
    // marker such as %1. It is built from fixed names and indices, which keeps that true.
    return QStringLiteral("%1[%2]").arg(where).arg(index);
}

QString broken(const QString &where, const QString &reason)
{
    // Both texts go in through one arg() call, which replaces the markers in a single pass and
    // leaves the inserted texts alone.
    return QStringLiteral("%1: %2").arg(where, reason);
}

// Rejects -1 as well, so a reference that may be absent needs its own test for -1 before this one.
// With size 0 no index passes. Passing an entry's own index as the size means "refers to an
// earlier entry".
bool inRange(qint32 index, qsizetype size)
{
    return index >= 0 && index < size;
}

// Depends on the order in which Target declares its values: whatever stands at or before Opacity
// counts as numeric, with PaintThickness added by name. A new target placed before Opacity becomes
// bindable to numbers without any change here.
bool isNumericTarget(Target target)
{
    return target <= Target::Opacity || target == Target::PaintThickness;
}

// Serves a single document, which it holds by reference and which must therefore outlive it.
// Methods that return a reason leave out the place, and their caller adds it; those that take a
// where return the finished error.
class DocumentValidator
{
public:
    explicit DocumentValidator(const Document &document)
        : m_document(document), m_properties(document), m_nestingDepths(document.artboards.size(), -2)
    {
    }

    QString check()
    {
        const Document &d = m_document;
        // -1 stands for no default artboard and is accepted, also in a document without artboards.
        if (d.defaultArtboard != -1 && !inRange(d.defaultArtboard, d.artboards.size()))
            return broken(QStringLiteral("defaultArtboard"), QStringLiteral("no such artboard"));
        // A hosted id may be absent, but one that is present must have the exact length.
        for (qsizetype i = 0; i < d.assets.size(); ++i) {
            const qsizetype idSize = d.assets.at(i).hostedId.size();
            if (idSize != 0 && idSize != format::HostedIdBytes)
                return broken(at(QStringLiteral("assets"), i) + QStringLiteral(".hostedId"), QStringLiteral("not 16 bytes"));
        }
        // Must run before the artboards: checkValue() is used there too, for actions and
        // conditions, and indexes enums and view models by a property's reference without testing
        // it again.
        for (qsizetype i = 0; i < d.viewModels.size(); ++i) {
            if (QString error = checkViewModel(i, at(QStringLiteral("viewModels"), i)); !error.isEmpty())
                return error;
        }
        for (qsizetype i = 0; i < d.artboards.size(); ++i) {
            const QString where = at(QStringLiteral("artboards"), i);
            if (QString error = checkArtboard(d.artboards.at(i), where); !error.isEmpty())
                return error;
        }
        // A separate pass after the loop above, since nestingDepth() follows node.artboard into
        // the list and needs those indices proved for all artboards, including ones that come
        // later in the list.
        for (qsizetype i = 0; i < d.artboards.size(); ++i) {
            if (nestingDepth(qint32(i), 0) > format::MaxNestedArtboardDepth)
                return broken(at(QStringLiteral("artboards"), i), QStringLiteral("nested artboards loop or go deeper than 8"));
        }
        return {};
    }

private:
    // Tests the range first, so the kind is read from an entry that exists. An index of -1 fails
    // here; callers that allow a missing asset test for it themselves.
    bool isAsset(qint32 index, AssetKind kind) const
    {
        return inRange(index, m_document.assets.size()) && m_document.assets.at(index).kind == kind;
    }

    // The properties are checked before the instances because checkValue() relies on their
    // references being in range.
    QString checkViewModel(qsizetype index, const QString &where) const
    {
        const ViewModel &vm = m_document.viewModels.at(index);
        for (qsizetype p = 0; p < vm.properties.size(); ++p) {
            const Property &property = vm.properties.at(p);
            const bool refersToEnum = property.kind == PropertyKind::Enum;
            const bool refersToViewModel = property.kind == PropertyKind::ViewModel || property.kind == PropertyKind::List;
            // Taking index as the size forces a view model to refer only to ones before it, so
            // view model 2 may use 0 and 1 but not itself. That rules out cycles, and building
            // nested instances must come to an end because of it. Enums have no such order.
            if ((refersToEnum && !inRange(property.reference, m_document.enums.size()))
                || (refersToViewModel && !inRange(property.reference, index)))
                return broken(at(where + QStringLiteral(".properties"), p) + QStringLiteral(".reference"),
                              refersToEnum ? QStringLiteral("no such enum") : QStringLiteral("not an earlier view model"));
        }
        for (qsizetype i = 0; i < vm.instances.size(); ++i) {
            const Instance &instance = vm.instances.at(i);
            const QString instanceWhere = at(where + QStringLiteral(".instances"), i);
            // Values are matched to properties by position, here and when an instance is built, so
            // the counts must agree before the loop below pairs them.
            if (instance.values.size() != vm.properties.size())
                return broken(instanceWhere, QStringLiteral("not one value per property"));
            for (qsizetype v = 0; v < instance.values.size(); ++v) {
                if (QString reason = checkValue(instance.values.at(v), vm.properties.at(v)); !reason.isEmpty())
                    return broken(at(instanceWhere + QStringLiteral(".values"), v), reason);
            }
        }
        if (vm.defaultInstance != -1 && !inRange(vm.defaultInstance, vm.instances.size()))
            return broken(where + QStringLiteral(".defaultInstance"), QStringLiteral("no such instance"));
        return {};
    }

    // Why a value does not fit its property, or empty.
    QString checkValue(const Value &value, const Property &property) const
    {
        // The kinds must agree first: the switch picks its case by the value's kind, then reads
        // the property's reference as if it had that kind.
        if (value.kind != property.kind)
            return QStringLiteral("a value of another kind than its property");
        if (value.kind != PropertyKind::List && !value.items.isEmpty())
            return QStringLiteral("items on a value that is not a list");
        // Indexes the view models unchecked, which the reference check in checkViewModel() allows.
        const auto instancesOf = [this](qint32 viewModel) { return m_document.viewModels.at(viewModel).instances.size(); };
        switch (value.kind) {
        case PropertyKind::Enum:
            if (!inRange(value.index, m_document.enums.at(property.reference).values.size()))
                return QStringLiteral("enum index past its values");
            break;
        case PropertyKind::ViewModel:
            // Unlike an image or artboard, a nested view model cannot be left out with -1. A
            // stored instance with such a property therefore needs at least one instance in the
            // view model it refers to.
            if (!inRange(value.index, instancesOf(property.reference)))
                return QStringLiteral("no such instance of the nested view model");
            break;
        case PropertyKind::List:
            // An empty list passes, and the same instance may appear more than once.
            for (qint32 item : value.items) {
                if (!inRange(item, instancesOf(property.reference)))
                    return QStringLiteral("no such item instance");
            }
            break;
        case PropertyKind::Image:
            if (value.index != -1 && !isAsset(value.index, AssetKind::Image))
                return QStringLiteral("not an image asset");
            break;
        case PropertyKind::Artboard:
            if (value.index != -1 && !inRange(value.index, m_document.artboards.size()))
                return QStringLiteral("no such artboard");
            break;
        default:
            break;
        }
        return {};
    }

    QString checkArtboard(const Artboard &artboard, const QString &where) const
    {
        // Written as a test for good values, so that a NaN side, for which both comparisons are
        // false, is rejected too.
        const auto sideOk = [](float side) { return side >= 1 && side <= format::MaxArtboardSide; };
        if (!sideOk(artboard.width) || !sideOk(artboard.height))
            return broken(where, QStringLiteral("a side outside 1 to 16384"));
        if (artboard.defaultStateMachine != -1 && !inRange(artboard.defaultStateMachine, artboard.stateMachines.size()))
            return broken(where + QStringLiteral(".defaultStateMachine"), QStringLiteral("no such state machine"));
        if (artboard.defaultViewModel != -1 && !inRange(artboard.defaultViewModel, m_document.viewModels.size()))
            return broken(where + QStringLiteral(".defaultViewModel"), QStringLiteral("no such view model"));
        // Nodes come before the animations, state machines and bindings that refer to them, so a
        // bad node is reported at its own place first.
        for (qsizetype n = 0; n < artboard.nodes.size(); ++n) {
            if (QString reason = checkNode(artboard.nodes.at(n), n); !reason.isEmpty())
                return broken(at(where + QStringLiteral(".nodes"), n), reason);
        }
        for (qsizetype a = 0; a < artboard.animations.size(); ++a) {
            if (QString error = checkAnimation(artboard, artboard.animations.at(a), at(where + QStringLiteral(".animations"), a));
                !error.isEmpty())
                return error;
        }
        for (qsizetype s = 0; s < artboard.stateMachines.size(); ++s) {
            if (QString error = checkStateMachine(artboard, artboard.stateMachines.at(s), at(where + QStringLiteral(".stateMachines"), s));
                !error.isEmpty())
                return error;
        }
        for (qsizetype b = 0; b < artboard.bindings.size(); ++b) {
            if (QString reason = checkBinding(artboard, artboard.bindings.at(b)); !reason.isEmpty())
                return broken(at(where + QStringLiteral(".bindings"), b), reason);
        }
        return {};
    }

    QString checkNode(const Node &node, qsizetype index) const
    {
        // Using the node's own index as the size puts parents before their children. Node 3 may
        // have parent 0, 1, 2 or -1 for none, which excludes loops and lets one forward pass meet
        // a parent before its children.
        if (node.parent != -1 && !inRange(node.parent, index))
            return QStringLiteral("a parent that is not an earlier node");
        switch (node.kind) {
        case NodeKind::Image:
            if (node.asset != -1 && !isAsset(node.asset, AssetKind::Image))
                return QStringLiteral("not an image asset");
            break;
        case NodeKind::Text:
            if (node.asset != -1 && !isAsset(node.asset, AssetKind::Font))
                return QStringLiteral("not a font asset");
            break;
        case NodeKind::NestedArtboard:
            // No -1 here, unlike the assets above: nestingDepth() uses this index directly to
            // enter the nested artboard.
            if (!inRange(node.artboard, m_document.artboards.size()))
                return QStringLiteral("no such artboard");
            break;
        default:
            break;
        }
        return {};
    }

    // How deep the nested artboards below this one go, each artboard's depth found once; past the limit on a
    // loop. The walk stops past the limit, so a long chain cannot exhaust the stack.
    int nestingDepth(qint32 artboard, int level)
    {
        constexpr int Visiting = -1;
        constexpr int TooDeep = format::MaxNestedArtboardDepth + 1;
        // The level counts the steps from the artboard the walk began at, so level 9 already means
        // that one nests too deep. Returning before the list is touched leaves this artboard's own
        // entry as it was.
        if (level > format::MaxNestedArtboardDepth)
            return TooDeep;
        int &depth = m_nestingDepths[artboard];
        // Meeting an artboard whose walk has not finished means it contains itself, directly or
        // through others. If artboard 0 nests itself, the inner call returns 9 and the outer
        // result is 9, which is over the limit of 8.
        if (depth == Visiting)
            return TooDeep;
        // A stored depth does not depend on the level it was found at, so an artboard nested in
        // many places is walked once.
        if (depth >= 0)
            return depth;
        depth = Visiting;
        int deepest = 0;
        for (const Node &node : m_document.artboards.at(artboard).nodes) {
            // An artboard with no nested ones has depth 0; if A holds B and B holds C, C gets 0, B
            // gets 1 and A gets 2. The cap at 9 keeps a result past the limit from growing on its
            // way up.
            if (node.kind == NodeKind::NestedArtboard)
                deepest = std::min(TooDeep, std::max(deepest, nestingDepth(node.artboard, level + 1) + 1));
        }
        // Replaces the visiting mark. After a walk was cut short by level, the stored 9 can exceed
        // this artboard's real depth, but then the starting artboard gets 9 as well and check()
        // stops there, so no later walk reads it.
        m_nestingDepths[artboard] = deepest;
        return deepest;
    }

    // Why a node and slot cannot carry that target, or empty.
    static QString checkTarget(const Artboard &artboard, qint32 node, Target target, qint32 slot)
    {
        // Must come first, since the node is read right after. Targets without a case in the
        // switch need no more than an existing node, and their slot is not looked at.
        if (!inRange(node, artboard.nodes.size()))
            return QStringLiteral("no such node");
        const Node &n = artboard.nodes.at(node);
        switch (target) {
        case Target::PaintColour:
        case Target::PaintThickness:
            // The slot counts within the shape's paints: with two paints, slots 0 and 1 pass. The
            // other cases differ in this, as a text colour or an image ignores the slot.
            if (n.kind != NodeKind::Shape || !inRange(slot, n.paints.size()))
                return QStringLiteral("no such paint");
            break;
        case Target::TextColour:
            if (n.kind != NodeKind::Text)
                return QStringLiteral("not a text node");
            break;
        case Target::TextRun:
            if (n.kind != NodeKind::Text || !inRange(slot, n.runs.size()))
                return QStringLiteral("no such text run");
            break;
        case Target::Image:
            if (n.kind != NodeKind::Image)
                return QStringLiteral("not an image node");
            break;
        case Target::Artboard:
            if (n.kind != NodeKind::NestedArtboard)
                return QStringLiteral("not a nested artboard node");
            break;
        default:
            break;
        }
        return {};
    }

    static QString checkAnimation(const Artboard &artboard, const LinearAnimation &animation, const QString &where)
    {
        if (animation.fps < format::MinFps || animation.fps > format::MaxFps)
            return broken(where + QStringLiteral(".fps"), QStringLiteral("outside 1 to 240"));
        if (animation.duration < 0)
            return broken(where + QStringLiteral(".duration"), QStringLiteral("negative"));
        for (qsizetype k = 0; k < animation.keyed.size(); ++k) {
            const KeyedProperty &keyed = animation.keyed.at(k);
            const QString keyedWhere = at(where + QStringLiteral(".keyed"), k);
            // Relies on TextColour being the last animatable value that Target declares. It has to
            // be tested apart from checkTarget(), which also accepts targets such as a text run or
            // an image.
            if (keyed.target > Target::TextColour)
                return broken(keyedWhere, QStringLiteral("a property that cannot be animated"));
            if (QString reason = checkTarget(artboard, keyed.node, keyed.target, keyed.slot); !reason.isEmpty())
                return broken(keyedWhere, reason);
            for (qsizetype f = 0; f < keyed.keyframes.size(); ++f) {
                const qint32 frame = keyed.keyframes.at(f).frame;
                // Frames must rise strictly, so no two keyframes share a frame and the gap between
                // neighbours is never zero. Frames 0, 10, 10 fail at keyframes[2]; an empty list
                // passes.
                if (frame < 0 || (f > 0 && frame <= keyed.keyframes.at(f - 1).frame))
                    return broken(at(keyedWhere + QStringLiteral(".keyframes"), f), QStringLiteral("frames do not rise"));
            }
        }
        return {};
    }

    // Why an action does not fit the property its path names, or empty.
    QString checkAction(const Artboard &artboard, const Action &action) const
    {
        const Property *property = m_properties.resolve(artboard.defaultViewModel, action.path);
        if (!property)
            return QStringLiteral("no property at that path");
        switch (action.kind) {
        case ActionKind::FireTrigger:
            return property->kind == PropertyKind::Trigger ? QString() : QStringLiteral("not a trigger");
        case ActionKind::Toggle:
            return property->kind == PropertyKind::Boolean ? QString() : QStringLiteral("not a boolean");
        case ActionKind::Set:
            // Kinds declared after Enum cannot be set. ViewModelInstance::set() draws the line at
            // the same kind, so the two limits must move together.
            if (property->kind > PropertyKind::Enum)
                return QStringLiteral("a property that cannot be set");
            // Also checks the value's range, so an action that sets an enum with three values to
            // index 3 is rejected.
            return checkValue(action.value, *property);
        }
        return {};
    }

    QString checkActions(const Artboard &artboard, const QList<Action> &actions, const QString &where) const
    {
        for (qsizetype a = 0; a < actions.size(); ++a) {
            if (QString reason = checkAction(artboard, actions.at(a)); !reason.isEmpty())
                return broken(at(where + QStringLiteral(".actions"), a), reason);
        }
        return {};
    }

    QString checkCondition(const Artboard &artboard, const Condition &condition) const
    {
        // The property's kind decides which comparisons make sense, so the path has to be resolved
        // before anything else is looked at.
        const Property *property = m_properties.resolve(artboard.defaultViewModel, condition.path);
        if (!property)
            return QStringLiteral("no property at that path");
        const Comparison c = condition.comparison;
        switch (property->kind) {
        case PropertyKind::Number:
            if (c == Comparison::Fired)
                return QStringLiteral("a comparison the property does not have");
            break;
        case PropertyKind::Boolean:
        case PropertyKind::Enum:
            // Booleans and enums have no order here, so they can be tested for equality but not
            // for less or greater.
            if (c != Comparison::Equal && c != Comparison::NotEqual)
                return QStringLiteral("a comparison the property does not have");
            break;
        case PropertyKind::Trigger:
            // Returns without checking the constant, as a fired trigger is not compared with one.
            return c == Comparison::Fired ? QString() : QStringLiteral("a comparison the property does not have");
        default:
            return QStringLiteral("a property that cannot be compared");
        }
        // Reached by numbers, booleans and enums; the constant must be of the property's kind, and
        // an enum constant must name an existing value.
        return checkValue(condition.constant, *property);
    }

    QString checkStateMachine(const Artboard &artboard, const StateMachine &machine, const QString &where) const
    {
        for (qsizetype l = 0; l < machine.layers.size(); ++l) {
            const Layer &layer = machine.layers.at(l);
            const QString layerWhere = at(where + QStringLiteral(".layers"), l);
            for (qsizetype s = 0; s < layer.states.size(); ++s) {
                const State &state = layer.states.at(s);
                // Other kinds of state play no timeline, so their animation index is not examined.
                if (state.kind == StateKind::Animation && !inRange(state.animation, artboard.animations.size()))
                    return broken(at(layerWhere + QStringLiteral(".states"), s), QStringLiteral("no such animation"));
            }
            for (qsizetype t = 0; t < layer.transitions.size(); ++t) {
                const Transition &transition = layer.transitions.at(t);
                const QString transitionWhere = at(layerWhere + QStringLiteral(".transitions"), t);
                // Both ends count within this layer's own states, so a transition cannot lead into
                // another layer. A layer without states can have no transitions.
                if (!inRange(transition.from, layer.states.size()) || !inRange(transition.to, layer.states.size()))
                    return broken(transitionWhere, QStringLiteral("a state past the layer's list"));
                for (qsizetype c = 0; c < transition.conditions.size(); ++c) {
                    if (QString reason = checkCondition(artboard, transition.conditions.at(c)); !reason.isEmpty())
                        return broken(at(transitionWhere + QStringLiteral(".conditions"), c), reason);
                }
            }
        }
        for (qsizetype i = 0; i < machine.listeners.size(); ++i) {
            const Listener &listener = machine.listeners.at(i);
            const QString listenerWhere = at(where + QStringLiteral(".listeners"), i);
            if (!inRange(listener.target, artboard.nodes.size()) || artboard.nodes.at(listener.target).kind != NodeKind::Shape)
                return broken(listenerWhere, QStringLiteral("a target that is not a shape"));
            if (QString error = checkActions(artboard, listener.actions, listenerWhere); !error.isEmpty())
                return error;
        }
        for (qsizetype i = 0; i < machine.keyBindings.size(); ++i) {
            const KeyBinding &binding = machine.keyBindings.at(i);
            const QString bindingWhere = at(where + QStringLiteral(".keyBindings"), i);
            // Unlike a listener's target, the node may be of any kind, but it has to be focusable
            // because keys are delivered to the focused node.
            if (!inRange(binding.node, artboard.nodes.size()) || !artboard.nodes.at(binding.node).focusable)
                return broken(bindingWhere, QStringLiteral("a node that is not focusable"));
            if (QString error = checkActions(artboard, binding.actions, bindingWhere); !error.isEmpty())
                return error;
        }
        for (qsizetype i = 0; i < machine.textInputs.size(); ++i) {
            const TextInput &input = machine.textInputs.at(i);
            const QString inputWhere = at(where + QStringLiteral(".textInputs"), i);
            if (!inRange(input.node, artboard.nodes.size()) || !artboard.nodes.at(input.node).focusable
                || artboard.nodes.at(input.node).kind != NodeKind::Text)
                return broken(inputWhere, QStringLiteral("a node that is not a focusable text node"));
            const Property *property = m_properties.resolve(artboard.defaultViewModel, input.path);
            // Typed text needs a string to go to, so a path that resolves to another kind gets the
            // same error as one that resolves to nothing.
            if (!property || property->kind != PropertyKind::String)
                return broken(inputWhere, QStringLiteral("no string property at that path"));
        }
        return {};
    }

    QString checkBinding(const Artboard &artboard, const Binding &binding) const
    {
        const Property *property = m_properties.resolve(artboard.defaultViewModel, binding.path);
        if (!property)
            return QStringLiteral("no property at that path");
        // Stays false for the kinds without a case, so enums, triggers, lists and nested view
        // models cannot be bound to a node.
        bool fits = false;
        switch (property->kind) {
        case PropertyKind::Number:
            fits = isNumericTarget(binding.target);
            break;
        case PropertyKind::Colour:
            fits = binding.target == Target::PaintColour || binding.target == Target::TextColour;
            break;
        case PropertyKind::Boolean:
            fits = binding.target == Target::Visibility;
            break;
        case PropertyKind::String:
            fits = binding.target == Target::TextRun;
            break;
        case PropertyKind::Image:
            fits = binding.target == Target::Image;
            break;
        case PropertyKind::Artboard:
            fits = binding.target == Target::Artboard;
            break;
        default:
            break;
        }
        if (!fits)
            return QStringLiteral("a target that does not take the property's kind");
        // The switch only matched the property's kind to the target; the node must also carry that
        // target. A colour bound to paint slot 2 of a shape with two paints gets past the switch
        // and fails here.
        return checkTarget(artboard, binding.node, binding.target, binding.slot);
    }

    const Document &m_document;
    const PropertyIndex m_properties;
    QList<int> m_nestingDepths; // per artboard: -2 not yet known, -1 being walked
};

} // namespace

// Each call builds a new validator, so no depths or index carry over from one document to the
// next.
QString Validator::check(const Document &document)
{
    return DocumentValidator(document).check();
}

} // namespace riv
