/*
 * Holds the live state of one artboard and draws it: node values are copied from the file's
 * definition, altered through setters and bindings, then combined into world transforms and
 * opacities. Setters that find a real difference call changed(), which leaves the transforms stale
 * until the next advance(), draw(), hitTest() or worldCentre() needs them. advance() first pulls
 * the bound view model's values, then updates, then goes down into nested artboards, so an opacity
 * set here reaches them in the same frame. Node states, paint states and binding paths sit at the
 * same indices as their definitions.
 */
#include "rivartboardinstance.h"

#include "rivfactory.h"
#include "rivfile.h"
#include "rivfocusmanager.h"
#include "rivfontcache.h"
#include "rivlinearanimationinstance.h"
#include "rivrenderer.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"

#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace riv {

namespace {

quint32 withOpacity(quint32 argb, float opacity)
{
    // Nothing here keeps the opacity within 0 to 1, hence the clamp before the shift. Alpha 0xFF
    // at opacity 0.5 gives 127.5, which rounds to 0x80.
    const float alpha = std::clamp(float(qAlpha(argb)) * opacity, 0.0f, 255.0f);
    return (quint32(std::lround(alpha)) << 24) | (argb & 0x00FFFFFF);
}

RawPath rawPath(const Path &path)
{
    RawPath raw;
    switch (path.kind) {
    case PathKind::Rectangle:
    case PathKind::Ellipse: {
        QPainterPath outline;
        const QRectF box(0, 0, path.width, path.height);
        if (path.kind == PathKind::Ellipse)
            outline.addEllipse(box);
        else if (path.cornerRadius > 0)
            outline.addRoundedRect(box, path.cornerRadius, path.cornerRadius);
        else
            outline.addRect(box);
        raw.addPainterPath(outline);
        break;
    }
    case PathKind::Points: {
        const QList<Vertex> &v = path.vertices;
        if (v.isEmpty())
            break;
        raw.moveTo(QPointF(v.first().x, v.first().y));
        // A closed path has one more segment, back to the start: four vertices give four segments
        // closed and three open, and the modulo below maps index 4 to 0. One open vertex leaves
        // just the move.
        const qsizetype segments = path.closed ? v.size() : v.size() - 1;
        for (qsizetype i = 0; i < segments; ++i) {
            const Vertex &from = v.at(i), &to = v.at((i + 1) % v.size());
            if (from.outX == from.x && from.outY == from.y && to.inX == to.x && to.inY == to.y)
                raw.lineTo(QPointF(to.x, to.y));
            else
                raw.cubicTo(QPointF(from.outX, from.outY), QPointF(to.inX, to.inY), QPointF(to.x, to.y));
        }
        if (path.closed)
            raw.close();
        break;
    }
    }
    return raw;
}

QPainterPath painterPath(const RawPath &raw)
{
    QPainterPath path;
    // QPainterPath starts out with the odd-even rule, under which overlapping subpaths could leave
    // holes that contains() misses.
    path.setFillRule(Qt::WindingFill);
    raw.appendTo(&path);
    return path;
}

} // namespace

QByteArray TextRunReference::text() const
{
    return artboard->runText(node, run);
}

void TextRunReference::setText(const QByteArray &text) const
{
    artboard->setRunText(node, run, text);
}

struct ArtboardInstance::PaintState
{
    quint32 colour = 0;
    float thickness = 1;
    std::shared_ptr<RenderPath> path;
    std::shared_ptr<RenderPaint> paint;
    float shadedOpacity = -1; // the opacity the gradient was made for
};

// One node's live values, its render objects and the results of update(). The fields from x to
// opacity are relative to the parent; the world fields are relative to the artboard and hold good
// only while m_stale is false.
struct ArtboardInstance::NodeState
{
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 1;
    // A float like the others, so numberField() can return one pointer type for it too.
    float visible = 1; // 1 or 0
    quint32 textColour = 0;
    QList<PaintState> paints;
    std::shared_ptr<RenderPath> text;
    std::shared_ptr<RenderPaint> textPaint;
    std::shared_ptr<RenderImage> image;
    std::unique_ptr<ArtboardInstance> nested;
    BindableArtboard boundArtboard; // the artboard a binding put in the nested node
    QPainterPath outline; // a shape's, in its own coordinates
    QList<QByteArray> runs; // a text node's current run texts
    Mat2D world;
    float worldOpacity = 1;
    bool worldVisible = true;
};

// Copies the definition's values and builds what drawing needs. m_file has to be initialised
// before m_artboard, which refers into the document that m_file keeps alive.
ArtboardInstance::ArtboardInstance(std::shared_ptr<const File> file, qsizetype artboard)
    : m_file(std::move(file))
    , m_artboard(m_file->document().artboards.at(artboard))
    , m_width(m_artboard.width)
    , m_height(m_artboard.height)
{
    // One font per font and size for the texts of this instance and of those it nests.
    const FontCache fonts;
    resizeClip();
    m_nodes.resize(m_artboard.nodes.size());
    for (qsizetype i = 0; i < m_artboard.nodes.size(); ++i) {
        const Node &node = m_artboard.nodes.at(i);
        NodeState &state = m_nodes[i];
        state.x = node.x;
        state.y = node.y;
        state.rotation = node.rotation;
        state.scaleX = node.scaleX;
        state.scaleY = node.scaleY;
        state.opacity = node.opacity;
        state.textColour = node.textColour;
        switch (node.kind) {
        case NodeKind::Group:
            break;
        case NodeKind::Shape:
            makeShape(node, &state);
            break;
        case NodeKind::Image:
            state.image = m_file->image(node.asset);
            break;
        case NodeKind::Text:
            for (const TextRun &run : node.runs)
                state.runs.append(run.text);
            makeText(node, &state);
            break;
        case NodeKind::NestedArtboard:
            // The reader refuses cycles and nesting past its depth limit, so this ends.
            state.nested = m_file->artboardAt(node.artboard);
            break;
        }
        if (node.focusable && !m_focus)
            m_focus = std::make_unique<FocusManager>(this);
    }
}

// Defined here, where NodeState and FocusManager are complete types, as the vector and the
// unique_ptr need to destroy them.
ArtboardInstance::~ArtboardInstance() = default;

void ArtboardInstance::resizeClip()
{
    Path bounds;
    bounds.width = m_width;
    bounds.height = m_height;
    m_clip = m_file->factory()->makeRenderPath(rawPath(bounds), FillRule::NonZero);
}

void ArtboardInstance::setWidth(float width)
{
    if (m_width != width) {
        m_width = width;
        resizeClip();
        changed();
    }
}

void ArtboardInstance::setHeight(float height)
{
    if (m_height != height) {
        m_height = height;
        resizeClip();
        changed();
    }
}

void ArtboardInstance::makeShape(const Node &node, NodeState *state)
{
    RawPath outline;
    // The paths go into one outline, so that a fill rule works across them and an inner path can
    // cut a hole in an outer one.
    for (const Path &path : node.paths)
        outline.append(rawPath(path));
    state->outline = painterPath(outline);
    Factory *factory = m_file->factory();
    for (const Paint &paint : node.paints) {
        PaintState ps;
        ps.colour = paint.colour;
        ps.thickness = paint.thickness;
        // The fill rule belongs to the render path, not the paint, so paints with different rules
        // cannot share one path object. Strokes have no use for a rule and take NonZero.
        ps.path = factory->makeRenderPath(outline, paint.kind == PaintKind::Fill ? paint.fillRule : FillRule::NonZero);
        ps.paint = factory->makeRenderPaint();
        ps.paint->style(paint.kind);
        ps.paint->join(paint.join);
        ps.paint->cap(paint.cap);
        state->paints.append(std::move(ps));
    }
}

void ArtboardInstance::makeText(const Node &node, NodeState *state)
{
    QString text;
    for (const QByteArray &run : state->runs)
        text += QString::fromUtf8(run);
    // Dropping the old path keeps a cleared text from being drawn, and the empty outline keeps it
    // from being hit.
    if (text.isEmpty()) {
        state->outline = QPainterPath();
        state->text.reset();
        return;
    }
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(node.textSize > 0))
        return;
    // Used and dropped on this thread, which may be a render thread that ends before the file goes.
    const QRawFont font = m_file->font(node.asset, std::min(node.textSize, visibleExtent()));
    if (!font.isValid())
        return;
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    qreal width = 0;
    for (const QPointF &advance : advances)
        width += advance.x();
    // The node's origin is the left edge, middle or right edge of the line: a width of 80 starts
    // at 0, -40 or -80.
    qreal x = node.alignment == TextAlignment::Left ? 0 : node.alignment == TextAlignment::Centre ? -width / 2 : -width;
    // Each glyph's outline is made once, however often the text repeats it.
    QHash<quint32, QPainterPath> outlines;
    QPainterPath outline;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        auto known = outlines.constFind(glyphs.at(i));
        if (known == outlines.cend())
            known = outlines.insert(glyphs.at(i), font.pathForGlyph(glyphs.at(i)));
        // Glyph outlines have their baseline at y 0; moving them down by the ascent puts the
        // line's top at the node's origin.
        outline.addPath(known->translated(x, font.ascent()));
        x += advances.at(i).x();
    }
    state->outline = outline;
    RawPath raw;
    raw.addPainterPath(outline);
    state->text = m_file->factory()->makeRenderPath(raw, FillRule::NonZero);
    state->textPaint = m_file->factory()->makeRenderPaint();
}

qint32 ArtboardInstance::nodeNamed(QByteArrayView name) const
{
    return qint32(indexNamed(m_artboard.nodes, name));
}

// Walks the path one nested artboard at a time, then takes the first run of that name in node
// order. The result points at the owning instance, so it must not be used once setNestedArtboard()
// has replaced that instance.
std::optional<TextRunReference> ArtboardInstance::getTextRun(QByteArrayView name, QByteArrayView path)
{
    ArtboardInstance *owner = this;
    const QList<QByteArray> steps = path.isEmpty() ? QList<QByteArray>() : path.toByteArray().split('/');
    for (const QByteArray &step : steps) {
        const qint32 node = owner->nodeNamed(step);
        if (node < 0 || !owner->m_nodes[node].nested)
            return std::nullopt;
        owner = owner->m_nodes[node].nested.get();
    }
    for (qsizetype n = 0; n < owner->m_artboard.nodes.size(); ++n) {
        const QList<TextRun> &runs = owner->m_artboard.nodes.at(n).runs;
        for (qsizetype r = 0; r < runs.size(); ++r) {
            if (runs.at(r).name == name)
                return TextRunReference{ owner, qint32(n), qint32(r) };
        }
    }
    return std::nullopt;
}

// An unknown run gives an empty text, but the node must exist, since at() throws for one that does
// not.
QByteArray ArtboardInstance::runText(qint32 node, qint32 run) const
{
    const QList<QByteArray> &runs = m_nodes.at(node).runs;
    return run >= 0 && run < runs.size() ? runs.at(run) : QByteArray();
}

void ArtboardInstance::setRunText(qint32 node, qint32 run, const QByteArray &text)
{
    NodeState &state = m_nodes.at(node);
    if (run < 0 || run >= state.runs.size() || state.runs.at(run) == text)
        return;
    state.runs[run] = text;
    makeText(m_artboard.nodes.at(node), &state);
    changed();
}

// Resolves the bindings against the new instance, keeping an empty entry where resolve() finds
// nothing so that the list stays parallel to the bindings. Passing null unbinds, and the nodes
// keep the values last applied.
void ArtboardInstance::bindViewModelInstance(std::shared_ptr<ViewModelInstance> instance)
{
    m_viewModel = std::move(instance);
    m_bindingPaths.clear();
    if (m_viewModel) {
        m_bindingPaths.reserve(m_artboard.bindings.size());
        for (const Binding &binding : m_artboard.bindings)
            m_bindingPaths.append(m_viewModel->resolve(binding.path));
    }
    applyBindings();
}

// Pushes the view model's values into the nodes. This runs at every advance, so it leans on the
// setters' equality tests to keep unchanged values from marking the artboard changed. A bound
// value overwrites whatever was set on its target in between, and of two bindings on one target
// the later wins.
void ArtboardInstance::applyBindings()
{
    if (!m_viewModel)
        return;
    for (qsizetype b = 0; b < m_artboard.bindings.size(); ++b) {
        const Binding &binding = m_artboard.bindings.at(b);
        const std::optional<PropertyPath> &path = m_bindingPaths.at(b);
        const Property *property = path ? m_viewModel->property(*path) : nullptr;
        if (!property)
            continue;
        const Value *value = m_viewModel->value(*path);
        switch (property->kind) {
        case PropertyKind::Number:
            setNumber(binding.node, binding.target, binding.slot, value->number);
            break;
        case PropertyKind::Boolean:
            // A boolean drives visibility whatever target the binding names.
            setNumber(binding.node, Target::Visibility, binding.slot, value->boolean ? 1 : 0);
            break;
        case PropertyKind::Colour:
            setColour(binding.node, binding.target, binding.slot, value->colour);
            break;
        case PropertyKind::String:
            setRunText(binding.node, binding.slot, value->text);
            break;
        case PropertyKind::Image:
            // A null image leaves the current one in place; comparing pointers keeps the same
            // image from counting as a change.
            if (std::shared_ptr<RenderImage> image = m_viewModel->image(*path);
                image && image != m_nodes.at(binding.node).image) {
                m_nodes.at(binding.node).image = std::move(image);
                changed();
            }
            break;
        case PropertyKind::Artboard:
            setNestedArtboard(binding.node, m_viewModel->artboard(*path));
            break;
        default:
            break;
        }
    }
}

// Swaps the nested artboard when the binding names another file or index; an empty reference keeps
// the present one. The comparison matters because a new instance starts afresh: rebuilding it at
// every advance would lose its state.
void ArtboardInstance::setNestedArtboard(qint32 node, const BindableArtboard &artboard)
{
    NodeState &state = m_nodes.at(node);
    const BindableArtboard &bound = state.boundArtboard;
    if (!artboard.file || (artboard.file == bound.file && artboard.artboard == bound.artboard))
        return;
    state.boundArtboard = artboard;
    state.nested = artboard.file->artboardAt(artboard.artboard);
    changed();
}

void ArtboardInstance::updateIfStale()
{
    if (m_stale)
        update();
}

// Tests the point in the node's own coordinates by undoing its world transform. Hidden nodes and
// those whose transform cannot be inverted, such as one with a zero scale, are missed; opacity
// plays no part.
bool ArtboardInstance::hitTest(qint32 node, QPointF point)
{
    if (node < 0 || node >= qint32(m_nodes.size()))
        return false;
    updateIfStale();
    const NodeState &state = m_nodes.at(node);
    Mat2D inverse;
    return state.worldVisible && state.world.invert(&inverse) && state.outline.contains(inverse.map(point));
}

QPointF ArtboardInstance::worldCentre(qint32 node)
{
    updateIfStale();
    const NodeState &state = m_nodes.at(node);
    return state.world.map(state.outline.isEmpty() ? QPointF() : state.outline.boundingRect().center());
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationAt(qsizetype index)
{
    if (index < 0 || index >= animationCount())
        return nullptr;
    return std::make_unique<LinearAnimationInstance>(&m_artboard.animations.at(index), this);
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationNamed(QByteArrayView name)
{
    return animationAt(indexNamed(m_artboard.animations, name));
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineAt(qsizetype index)
{
    if (index < 0 || index >= stateMachineCount())
        return nullptr;
    return std::make_unique<StateMachineInstance>(&m_artboard.stateMachines.at(index), this);
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::stateMachineNamed(QByteArrayView name)
{
    return stateMachineAt(indexNamed(m_artboard.stateMachines, name));
}

std::unique_ptr<StateMachineInstance> ArtboardInstance::defaultStateMachine()
{
    // Without a chosen one index 0 is tried, and stateMachineAt() gives null when the list is
    // empty.
    return stateMachineAt(m_artboard.defaultStateMachine >= 0 ? m_artboard.defaultStateMachine : 0);
}

// Finds the live field behind a numeric target, for const and mutable states alike: the return
// type becomes a pointer to const float or to float accordingly, so number() and setNumber() share
// one mapping.
template <typename State>
auto ArtboardInstance::numberField(State &s, Target target, qint32 slot) -> decltype(&s.x)
{
    switch (target) {
    case Target::X:
        return &s.x;
    case Target::Y:
        return &s.y;
    case Target::Rotation:
        return &s.rotation;
    case Target::ScaleX:
        return &s.scaleX;
    case Target::ScaleY:
        return &s.scaleY;
    case Target::Opacity:
        return &s.opacity;
    case Target::Visibility:
        return &s.visible;
    case Target::PaintThickness:
        return slot >= 0 && slot < s.paints.size() ? &s.paints[slot].thickness : nullptr;
    default:
        return nullptr;
    }
}

template <typename State>
auto ArtboardInstance::colourField(State &s, Target target, qint32 slot) -> decltype(&s.textColour)
{
    if (target == Target::TextColour)
        return &s.textColour;
    if (target == Target::PaintColour && slot >= 0 && slot < s.paints.size())
        return &s.paints[slot].colour;
    return nullptr;
}

float ArtboardInstance::number(qint32 node, Target target, qint32 slot) const
{
    const float *field = node >= 0 && node < qint32(m_nodes.size()) ? numberField(m_nodes[node], target, slot) : nullptr;
    return field ? *field : 0;
}

void ArtboardInstance::setNumber(qint32 node, Target target, qint32 slot, float value)
{
    float *field = node >= 0 && node < qint32(m_nodes.size()) ? numberField(m_nodes[node], target, slot) : nullptr;
    // Normalised before the comparison: setting 5 on a visible node becomes 1 and counts as no
    // change.
    if (target == Target::Visibility)
        value = value != 0 ? 1 : 0;
    if (field && *field != value) {
        *field = value;
        changed();
    }
}

quint32 ArtboardInstance::colour(qint32 node, Target target, qint32 slot) const
{
    const quint32 *field = node >= 0 && node < qint32(m_nodes.size()) ? colourField(m_nodes[node], target, slot) : nullptr;
    return field ? *field : 0;
}

void ArtboardInstance::setColour(qint32 node, Target target, qint32 slot, quint32 argb)
{
    quint32 *field = node >= 0 && node < qint32(m_nodes.size()) ? colourField(m_nodes[node], target, slot) : nullptr;
    if (field && *field != argb) {
        *field = argb;
        changed();
    }
}

// Sets two flags with different lives: m_stale ends at the next update(), even one caused by
// hitTest() or draw(), while m_changed waits for advance(), so a hit test in between does not
// swallow the report.
void ArtboardInstance::changed()
{
    m_stale = true;
    m_changed = true;
}

void ArtboardInstance::setInheritedOpacity(float opacity)
{
    if (m_inheritedOpacity != opacity) {
        m_inheritedOpacity = opacity;
        changed();
    }
}

bool ArtboardInstance::advance(float seconds)
{
    applyBindings();
    updateIfStale();
    bool anything = m_changed;
    m_changed = false;
    for (NodeState &state : m_nodes) {
        // The nested call stands to the left of the || so that it runs even when a change is
        // already known.
        if (state.nested)
            anything = state.nested->advance(seconds) || anything;
    }
    return anything;
}

// Computes world values in one pass in node order, which needs a parent to stand before its
// children; a child placed earlier would take the parent's old transform.
void ArtboardInstance::update()
{
    for (qsizetype i = 0; i < m_artboard.nodes.size(); ++i) {
        NodeState &s = m_nodes[i];
        const Mat2D local = Mat2D::fromTranslate(s.x, s.y) * Mat2D::fromRotation(s.rotation)
                            * Mat2D::fromScale(s.scaleX, s.scaleY);
        const qint32 parent = m_artboard.nodes.at(i).parent;
        if (parent >= 0) {
            const NodeState &p = m_nodes[parent];
            s.world = p.world * local;
            s.worldOpacity = p.worldOpacity * s.opacity;
            s.worldVisible = p.worldVisible && s.visible != 0;
        } else {
            s.world = local;
            // Root nodes take up the opacity of the node that nests this artboard, so 0.5 inside
            // 0.5 draws at 0.25; without a nesting node the factor is 1.
            s.worldOpacity = m_inheritedOpacity * s.opacity;
            s.worldVisible = s.visible != 0;
        }
        if (s.nested)
            s.nested->setInheritedOpacity(s.worldOpacity);
    }
    m_stale = false;
}

// World transforms already include the parents', so nodes are drawn flat, in node order, with save
// and restore around each to keep its transform from the next. A nested artboard draws on top of
// the transform in force.
void ArtboardInstance::draw(Renderer *renderer)
{
    updateIfStale();
    renderer->save();
    renderer->clipPath(m_clip.get());
    for (qsizetype i = 0; i < m_artboard.nodes.size(); ++i) {
        NodeState &state = m_nodes[i];
        // A fully transparent node paints nothing: drawing its paths would still cost their rasterising.
        if (!state.worldVisible || !(state.worldOpacity > 0))
            continue;
        renderer->save();
        renderer->transform(state.world);
        drawNode(renderer, m_artboard.nodes.at(i), state);
        renderer->restore();
    }
    renderer->restore();
}

float ArtboardInstance::visibleExtent() const
{
    return 2 * std::hypot(m_width, m_height);
}

// Measures from the path's first point to the corners, using the smaller scale so that an uneven
// one does not overstate the reach. On an unscaled 300 by 400 artboard, a path starting at a
// corner is 500 from the opposite one and needs a thickness of 1000.
bool ArtboardInstance::strokeCoversArtboard(const NodeState &state, float thickness) const
{
    if (state.outline.elementCount() == 0)
        return false;
    const QPointF start = state.world.map(state.outline.elementAt(0));
    const double reach = double(thickness) * state.world.minScale() / 2;
    const QPointF corners[] = { { 0, 0 }, { m_width, 0 }, { 0, m_height }, { m_width, m_height } };
    return reach > 0 && std::all_of(std::cbegin(corners), std::cend(corners), [&](QPointF corner) {
        return std::hypot(corner.x() - start.x(), corner.y() - start.y()) <= reach;
    });
}

// The corners go through the inverse because the renderer still has the node's transform applied,
// which takes them back to the artboard's corners. strokeCoversArtboard() has demanded a positive
// scale first, so there is an inverse to use.
void ArtboardInstance::fillArtboard(Renderer *renderer, const NodeState &state, RenderPaint *paint)
{
    Mat2D inverse;
    state.world.invert(&inverse);
    RawPath board;
    board.moveTo(inverse.map(QPointF(0, 0)));
    board.lineTo(inverse.map(QPointF(m_width, 0)));
    board.lineTo(inverse.map(QPointF(m_width, m_height)));
    board.lineTo(inverse.map(QPointF(0, m_height)));
    board.close();
    if (!m_cover)
        m_cover = m_file->factory()->makeRenderPath(board, FillRule::NonZero);
    else {
        m_cover->rewind();
        m_cover->addRawPath(board);
    }
    // The paint belongs to a stroke, so its style is set back after the draw; makeShape() sets it
    // once and shade() does not touch it.
    paint->style(PaintKind::Fill);
    renderer->drawPath(m_cover.get(), paint);
    paint->style(PaintKind::Stroke);
}

void ArtboardInstance::drawNode(Renderer *renderer, const Node &node, NodeState &state)
{
    // In the node's units: an extent of 1000 under a scale of 2 allows a thickness of 500.
    const float widest = visibleExtent() / state.world.maxScale();
    for (qsizetype p = 0; p < state.paints.size(); ++p) {
        PaintState &paint = state.paints[p];
        const Paint &definition = node.paints.at(p);
        shade(&paint, definition, state.worldOpacity, widest);
        if (definition.kind == PaintKind::Stroke && strokeCoversArtboard(state, paint.thickness))
            fillArtboard(renderer, state, paint.paint.get());
        else
            renderer->drawPath(paint.path.get(), paint.paint.get());
    }
    if (state.text) {
        state.textPaint->colour(withOpacity(state.textColour, state.worldOpacity));
        renderer->drawPath(state.text.get(), state.textPaint.get());
    }
    if (state.image)
        renderer->drawImage(state.image.get(), state.worldOpacity);
    if (state.nested)
        state.nested->draw(renderer);
}

// Solid colours are set anew at each call. A gradient has the opacity worked into its stops, so it
// is remade when the opacity differs from the one it was made for; shadedOpacity starts at -1,
// which no drawn opacity equals, so the first call builds it.
void ArtboardInstance::shade(PaintState *paint, const Paint &definition, float opacity, float widest)
{
    paint->paint->thickness(paint->thickness > widest ? widest : paint->thickness);
    if (definition.style == PaintStyle::Solid) {
        paint->paint->colour(withOpacity(paint->colour, opacity));
        return;
    }
    if (paint->shadedOpacity == opacity)
        return;
    QList<quint32> colours;
    QList<float> positions;
    for (const GradientStop &stop : definition.stops) {
        colours.append(withOpacity(stop.colour, opacity));
        positions.append(stop.position);
    }
    Factory *factory = m_file->factory();
    if (definition.style == PaintStyle::Linear) {
        paint->paint->shader(factory->makeLinearGradient(definition.startX, definition.startY, definition.endX,
                                                         definition.endY, colours.constData(), positions.constData(),
                                                         colours.size()));
    } else {
        // The end point lies on the rim: from (10, 10) to (13, 14) the radius is 5.
        const float radius = std::hypot(definition.endX - definition.startX, definition.endY - definition.startY);
        paint->paint->shader(factory->makeRadialGradient(definition.startX, definition.startY, radius,
                                                         colours.constData(), positions.constData(), colours.size()));
    }
    paint->shadedOpacity = opacity;
}

} // namespace riv
