#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// The definitions a .riv file carries: plain values, compared member by member. References between objects are
// indices (-1 for none); names are UTF-8 bytes, compared byte for byte.
namespace riv {

enum class AssetKind : quint8 { Image, Font, Script };

struct Asset
{
    AssetKind kind = AssetKind::Image;
    QByteArray name{};
    QByteArray extension{};
    std::optional<QByteArray> embedded{};
    QByteArray hostedId{}; // 16 bytes, or empty when the asset is not hosted
    QByteArray hostedBaseUrl{};
    // Scripts only: carried and reported, never run.
    QByteArray folder{};
    bool module = false;
    bool verified = false;
    QByteArray bytecode{};
    bool operator==(const Asset &) const = default;
};

struct Enum
{
    QByteArray name{};
    QList<QByteArray> values{};
    bool operator==(const Enum &) const = default;
};

enum class PropertyKind : quint8 { Number, Boolean, String, Colour, Enum, Trigger, ViewModel, List, Image, Artboard };

// A value of one property kind: an instance value, a condition's constant or an action's new value.
struct Value
{
    PropertyKind kind = PropertyKind::Number;
    float number = 0;
    bool boolean = false;
    QByteArray text{};
    quint32 colour = 0; // 0xAARRGGBB
    qint32 index = -1; // enum index, nested instance, image asset or artboard
    QList<qint32> items{}; // list item instances
    bool operator==(const Value &) const = default;
};

struct Property
{
    QByteArray name{};
    PropertyKind kind = PropertyKind::Number;
    qint32 reference = -1; // the enum of an enum, the view model of a nested view model or of a list's items
    bool operator==(const Property &) const = default;
};

struct Instance
{
    QByteArray name{};
    QList<Value> values{}; // one per property
    bool operator==(const Instance &) const = default;
};

struct ViewModel
{
    QByteArray name{};
    QList<Property> properties{};
    QList<Instance> instances{};
    qint32 defaultInstance = -1;
    bool operator==(const ViewModel &) const = default;
};

struct Vertex
{
    float x = 0, y = 0, inX = 0, inY = 0, outX = 0, outY = 0;
    bool operator==(const Vertex &) const = default;
};

enum class PathKind : quint8 { Rectangle, Ellipse, Points };

struct Path
{
    PathKind kind = PathKind::Rectangle;
    float width = 0, height = 0, cornerRadius = 0;
    QList<Vertex> vertices{};
    bool closed = false;
    bool operator==(const Path &) const = default;
};

enum class PaintKind : quint8 { Fill, Stroke };
enum class FillRule : quint8 { NonZero, EvenOdd };
enum class StrokeCap : quint8 { Butt, Round, Square };
enum class StrokeJoin : quint8 { Miter, Round, Bevel };
enum class PaintStyle : quint8 { Solid, Linear, Radial };

struct GradientStop
{
    float position = 0;
    quint32 colour = 0;
    bool operator==(const GradientStop &) const = default;
};

struct Paint
{
    PaintKind kind = PaintKind::Fill;
    FillRule fillRule = FillRule::NonZero;
    float thickness = 1;
    StrokeCap cap = StrokeCap::Butt;
    StrokeJoin join = StrokeJoin::Miter;
    PaintStyle style = PaintStyle::Solid;
    quint32 colour = 0xFF000000;
    float startX = 0, startY = 0, endX = 0, endY = 0; // a radial gradient's centre and a point on its rim
    QList<GradientStop> stops{};
    bool operator==(const Paint &) const = default;
};

enum class TextAlignment : quint8 { Left, Centre, Right };

struct TextRun
{
    QByteArray name{};
    QByteArray text{};
    bool operator==(const TextRun &) const = default;
};

enum class NodeKind : quint8 { Group, Shape, Image, Text, NestedArtboard };

struct Node
{
    QByteArray name{};
    qint32 parent = -1;
    NodeKind kind = NodeKind::Group;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 1;
    bool focusable = false;
    // Shape
    QList<Path> paths{};
    QList<Paint> paints{};
    // Image (its image asset) and text (its font asset)
    qint32 asset = -1;
    // Text
    float textSize = 12;
    quint32 textColour = 0xFF000000;
    TextAlignment alignment = TextAlignment::Left;
    QList<TextRun> runs{};
    // Nested artboard
    qint32 artboard = -1;
    bool operator==(const Node &) const = default;
};

// What a keyed property animates or a binding drives; the paint and run targets name a slot.
enum class Target : quint8 {
    X, Y, Rotation, ScaleX, ScaleY, Opacity, PaintColour, PaintThickness, TextColour, Visibility, TextRun, Image, Artboard
};

enum class Interpolation : quint8 { Hold, Linear, Cubic };

struct Keyframe
{
    qint32 frame = 0;
    float value = 0;
    quint32 colour = 0; // for colour targets
    Interpolation interpolation = Interpolation::Linear;
    float x1 = 0, y1 = 0, x2 = 1, y2 = 1; // cubic control points
    bool operator==(const Keyframe &) const = default;
};

struct KeyedProperty
{
    qint32 node = -1;
    Target target = Target::X;
    qint32 slot = -1;
    QList<Keyframe> keyframes{};
    bool operator==(const KeyedProperty &) const = default;
};

enum class LoopMode : quint8 { OneShot, Loop, PingPong };

struct LinearAnimation
{
    QByteArray name{};
    qint32 fps = 60;
    qint32 duration = 0; // frames
    LoopMode loop = LoopMode::OneShot;
    float speed = 1;
    QList<KeyedProperty> keyed{};
    bool operator==(const LinearAnimation &) const = default;
};

enum class StateKind : quint8 { Entry, Any, Exit, Animation };

struct State
{
    StateKind kind = StateKind::Entry;
    qint32 animation = -1;
    float speed = 1;
    bool operator==(const State &) const = default;
};

enum class Comparison : quint8 { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Fired };

struct Condition
{
    QByteArray path{};
    Comparison comparison = Comparison::Equal;
    Value constant{}; // its kind is the property's; a trigger carries none
    bool operator==(const Condition &) const = default;
};

struct Transition
{
    static constexpr quint32 Disabled = 1;
    qint32 from = -1;
    qint32 to = -1;
    quint32 flags = 0;
    std::optional<float> exitTime{};
    QList<Condition> conditions{};
    bool operator==(const Transition &) const = default;
};

struct Layer
{
    QByteArray name{};
    QList<State> states{};
    QList<Transition> transitions{};
    bool operator==(const Layer &) const = default;
};

enum class ActionKind : quint8 { FireTrigger, Set, Toggle };

struct Action
{
    ActionKind kind = ActionKind::FireTrigger;
    QByteArray path{};
    Value value{}; // for Set
    bool operator==(const Action &) const = default;
};

enum class PointerEvent : quint8 { Down, Up, Enter, Exit, Move, DragStart, DragEnd };

struct Listener
{
    qint32 target = -1; // a shape node
    PointerEvent event = PointerEvent::Down;
    bool opaque = false;
    QList<Action> actions{};
    bool operator==(const Listener &) const = default;
};

enum class KeyPhase : quint8 { Press, Release };

struct KeyBinding
{
    qint32 node = -1; // a focusable node
    qint32 key = 0;
    quint32 modifiers = 0;
    KeyPhase phase = KeyPhase::Press;
    QList<Action> actions{};
    bool operator==(const KeyBinding &) const = default;
};

struct TextInput
{
    qint32 node = -1; // a focusable text node
    QByteArray path{}; // a string property
    bool operator==(const TextInput &) const = default;
};

struct StateMachine
{
    QByteArray name{};
    QList<Layer> layers{};
    QList<Listener> listeners{};
    QList<KeyBinding> keyBindings{};
    QList<TextInput> textInputs{};
    bool operator==(const StateMachine &) const = default;
};

struct Binding
{
    QByteArray path{};
    qint32 node = -1;
    Target target = Target::X;
    qint32 slot = -1;
    bool operator==(const Binding &) const = default;
};

struct Artboard
{
    QByteArray name{};
    float width = 0, height = 0;
    qint32 defaultStateMachine = -1;
    qint32 defaultViewModel = -1;
    QList<Node> nodes{};
    QList<LinearAnimation> animations{};
    QList<StateMachine> stateMachines{};
    QList<Binding> bindings{};
    bool operator==(const Artboard &) const = default;
};

struct Document
{
    qint32 defaultArtboard = -1;
    QList<Asset> assets{};
    QList<Enum> enums{};
    QList<ViewModel> viewModels{};
    QList<Artboard> artboards{};
    bool operator==(const Document &) const = default;
};

// The index of the first entry of that exact name, or -1.
template <typename Named>
qsizetype indexNamed(const QList<Named> &list, QByteArrayView name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace riv
