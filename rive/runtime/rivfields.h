/*
 * Gives each document struct a visit() overload that passes its members, by non-const reference
 * and with fixed keys, to a visitor that may read or fill them. Nested structs go through list(),
 * object() or keyframes(), and their keys start again at 0 because each object has its own map. A
 * key is the field's identity in stored data, so a new field takes an unused key and existing ones
 * keep theirs. The enumerator passed to kind() and choice() is the last of its enumeration, so
 * appending an enumerator means changing that argument too.
 */
#pragma once

#include "rivdocument.h"
#include "rivformat.h"

// The integer keys of every object's map, listed once for the writer and the reader: a visitor sees each field
// with its key. text() is UTF-8 of at most the text limit, bytes() opaque bytes of at most the asset limit,
// kind() an enumeration whose unknown values mark the object as one of a newer kind (skipped where a list
// allows it), choice() an enumeration whose unknown values are malformed.
namespace riv::fields {

using format::MaxAssetBytes;

template<class V> void visit(V &v, Asset &a)
{
    // Nodes name assets by index, so an unknown kind cannot just be dropped from the list: without
    // entry 1, the asset at index 2 would move to 1 and a node holding 2 would get another asset
    // or none.
    v.choice(0, a.kind, AssetKind::Script);
    v.text(1, a.name);
    v.text(2, a.extension);
    // The member is an optional while bytecode below is a plain array, so a visitor's bytes() has
    // to accept both; no embedded bytes and an empty array are distinct states.
    v.bytes(3, a.embedded, MaxAssetBytes);
    v.bytes(4, a.hostedId, format::HostedIdBytes);
    v.text(5, a.hostedBaseUrl);
    v.text(6, a.folder);
    v.boolean(7, a.module);
    v.boolean(8, a.verified);
    v.bytes(9, a.bytecode, MaxAssetBytes);
}

template<class V> void visit(V &v, Enum &e)
{
    v.text(0, e.name);
    v.texts(1, e.values);
}

template<class V> void visit(V &v, Value &value)
{
    // The kind tells which of the members below carries the value, but all of them are visited
    // whatever it is. Artboard is 9, so 0 to 9 are the known kinds.
    v.choice(0, value.kind, PropertyKind::Artboard);
    v.real(1, value.number);
    v.boolean(2, value.boolean);
    v.text(3, value.text);
    v.unsignedInteger(4, value.colour);
    v.integer(5, value.index);
    v.integers(6, value.items);
}

template<class V> void visit(V &v, Property &p)
{
    v.text(0, p.name);
    // An instance holds one value per property, matched by position, so leaving out a property of
    // unknown kind would pair every later value with the wrong property.
    v.choice(1, p.kind, PropertyKind::Artboard);
    v.integer(2, p.reference);
}

template<class V> void visit(V &v, Instance &i)
{
    v.text(0, i.name);
    v.list(1, i.values);
}

template<class V> void visit(V &v, ViewModel &vm)
{
    v.text(0, vm.name);
    v.list(1, vm.properties);
    v.list(2, vm.instances);
    v.integer(3, vm.defaultInstance);
}

template<class V> void visit(V &v, Vertex &vertex)
{
    v.real(0, vertex.x);
    v.real(1, vertex.y);
    v.real(2, vertex.inX);
    v.real(3, vertex.inY);
    v.real(4, vertex.outX);
    v.real(5, vertex.outY);
}

template<class V> void visit(V &v, Path &p)
{
    // No index in the document refers to a path, so one of a newer kind can be left out without
    // disturbing the others.
    v.kind(0, p.kind, PathKind::Points);
    v.real(1, p.width);
    v.real(2, p.height);
    v.real(3, p.cornerRadius);
    // Vertices are the one list here that is given a limit of its own at the call.
    v.list(4, p.vertices, format::MaxVerticesPerPath);
    v.boolean(5, p.closed);
}

template<class V> void visit(V &v, GradientStop &s)
{
    v.real(0, s.position);
    v.unsignedInteger(1, s.colour);
}

template<class V> void visit(V &v, Paint &p)
{
    v.kind(0, p.kind, PaintKind::Stroke);
    v.choice(1, p.fillRule, FillRule::EvenOdd);
    v.real(2, p.thickness);
    v.choice(3, p.cap, StrokeCap::Square);
    v.choice(4, p.join, StrokeJoin::Bevel);
    v.choice(5, p.style, PaintStyle::Radial);
    v.unsignedInteger(6, p.colour);
    v.real(7, p.startX);
    v.real(8, p.startY);
    v.real(9, p.endX);
    v.real(10, p.endY);
    v.list(11, p.stops);
}

template<class V> void visit(V &v, TextRun &r)
{
    v.text(0, r.name);
    v.text(1, r.text);
}

template<class V> void visit(V &v, Node &n)
{
    v.text(0, n.name);
    v.integer(1, n.parent);
    // Parents, keyed properties, listeners and bindings hold node indices, so nodes must keep
    // their places. If node 1 were skipped, old node 2 would sit at 1 and a child with parent 2
    // would hang from old node 3.
    v.choice(2, n.kind, NodeKind::NestedArtboard);
    v.real(3, n.x);
    v.real(4, n.y);
    v.real(5, n.rotation);
    v.real(6, n.scaleX);
    v.real(7, n.scaleY);
    v.real(8, n.opacity);
    v.boolean(9, n.focusable);
    v.list(10, n.paths);
    v.list(11, n.paints);
    v.integer(12, n.asset);
    v.real(13, n.textSize);
    v.unsignedInteger(14, n.textColour);
    v.choice(15, n.alignment, TextAlignment::Right);
    v.list(16, n.runs);
    v.integer(17, n.artboard);
}

template<class V> void visit(V &v, Keyframe &k)
{
    v.integer(0, k.frame);
    v.real(1, k.value);
    v.unsignedInteger(2, k.colour);
    v.choice(3, k.interpolation, Interpolation::Cubic);
    v.real(4, k.x1);
    v.real(5, k.y1);
    v.real(6, k.x2);
    v.real(7, k.y2);
}

template<class V> void visit(V &v, KeyedProperty &k)
{
    v.integer(0, k.node);
    v.choice(1, k.target, Target::Artboard);
    v.integer(2, k.slot);
    // Keyframes have a visitor call of their own instead of list(), so a visitor can treat them
    // differently from other lists and must provide both.
    v.keyframes(3, k.keyframes);
}

template<class V> void visit(V &v, LinearAnimation &a)
{
    v.text(0, a.name);
    v.integer(1, a.fps);
    v.integer(2, a.duration);
    v.choice(3, a.loop, LoopMode::PingPong);
    v.real(4, a.speed);
    v.list(5, a.keyed);
}

template<class V> void visit(V &v, State &s)
{
    v.choice(0, s.kind, StateKind::Animation);
    v.integer(1, s.animation);
    v.real(2, s.speed);
}

template<class V> void visit(V &v, Condition &c)
{
    v.text(0, c.path);
    v.choice(1, c.comparison, Comparison::Fired);
    v.object(2, c.constant);
}

template<class V> void visit(V &v, Transition &t)
{
    v.integer(0, t.from);
    v.integer(1, t.to);
    v.unsignedInteger(2, t.flags);
    // real() must also accept an optional float here: a transition without an exit time differs
    // from one whose exit time is 0.
    v.real(3, t.exitTime);
    v.list(4, t.conditions);
}

template<class V> void visit(V &v, Layer &l)
{
    v.text(0, l.name);
    v.list(1, l.states);
    v.list(2, l.transitions);
}

template<class V> void visit(V &v, Action &a)
{
    // Actions are not referred to by index, so one of a newer kind can be skipped while the rest
    // keep their order.
    v.kind(0, a.kind, ActionKind::Toggle);
    v.text(1, a.path);
    v.object(2, a.value);
}

template<class V> void visit(V &v, Listener &l)
{
    v.integer(0, l.target);
    v.choice(1, l.event, PointerEvent::DragEnd);
    v.boolean(2, l.opaque);
    v.list(3, l.actions);
}

template<class V> void visit(V &v, KeyBinding &k)
{
    v.integer(0, k.node);
    v.integer(1, k.key);
    v.unsignedInteger(2, k.modifiers);
    v.choice(3, k.phase, KeyPhase::Release);
    v.list(4, k.actions);
}

template<class V> void visit(V &v, TextInput &t)
{
    v.integer(0, t.node);
    v.text(1, t.path);
}

template<class V> void visit(V &v, StateMachine &s)
{
    v.text(0, s.name);
    v.list(1, s.layers);
    v.list(2, s.listeners);
    v.list(3, s.keyBindings);
    v.list(4, s.textInputs);
}

template<class V> void visit(V &v, Binding &b)
{
    v.text(0, b.path);
    v.integer(1, b.node);
    // The bound is the same as for KeyedProperty's target, so a longer Target enumeration needs
    // both calls changed.
    v.choice(2, b.target, Target::Artboard);
    v.integer(3, b.slot);
}

template<class V> void visit(V &v, Artboard &a)
{
    v.text(0, a.name);
    v.real(1, a.width);
    v.real(2, a.height);
    v.integer(3, a.defaultStateMachine);
    v.integer(4, a.defaultViewModel);
    v.list(5, a.nodes);
    v.list(6, a.animations);
    v.list(7, a.stateMachines);
    v.list(8, a.bindings);
}

template<class V> void visit(V &v, Document &d)
{
    // This index is visited before the artboards it refers to, so its range can only be checked
    // once the whole document has been filled.
    v.integer(0, d.defaultArtboard);
    v.list(1, d.assets);
    v.list(2, d.enums);
    v.list(3, d.viewModels);
    v.list(4, d.artboards);
}

} // namespace riv::fields
