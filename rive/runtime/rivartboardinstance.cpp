#include "rivartboardinstance.h"

#include "rivfactory.h"
#include "rivfile.h"
#include "rivlinearanimationinstance.h"
#include "rivrenderer.h"

#include <QColor>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>

namespace riv {

namespace {

quint32 withOpacity(quint32 argb, float opacity)
{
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

} // namespace

struct ArtboardInstance::PaintState
{
    quint32 colour = 0;
    float thickness = 1;
    std::shared_ptr<RenderPath> path;
    std::shared_ptr<RenderPaint> paint;
    float shadedOpacity = -1; // the opacity the gradient was made for
};

struct ArtboardInstance::NodeState
{
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, opacity = 1;
    float visible = 1; // 1 or 0
    quint32 textColour = 0;
    QList<PaintState> paints;
    std::shared_ptr<RenderPath> text;
    std::shared_ptr<RenderPaint> textPaint;
    std::shared_ptr<RenderImage> image;
    std::unique_ptr<ArtboardInstance> nested;
    Mat2D world;
    float worldOpacity = 1;
    bool worldVisible = true;
};

ArtboardInstance::ArtboardInstance(std::shared_ptr<const File> file, qsizetype artboard)
    : m_file(std::move(file))
    , m_artboard(m_file->document().artboards.at(artboard))
{
    Path bounds;
    bounds.width = m_artboard.width;
    bounds.height = m_artboard.height;
    m_clip = m_file->factory()->makeRenderPath(rawPath(bounds), FillRule::NonZero);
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
            makeText(node, &state);
            break;
        case NodeKind::NestedArtboard:
            // The reader refuses cycles and nesting past its depth limit, so this ends.
            state.nested = m_file->artboardAt(node.artboard);
            break;
        }
    }
}

ArtboardInstance::~ArtboardInstance() = default;

void ArtboardInstance::makeShape(const Node &node, NodeState *state)
{
    RawPath outline;
    for (const Path &path : node.paths)
        outline.append(rawPath(path));
    Factory *factory = m_file->factory();
    for (const Paint &paint : node.paints) {
        PaintState ps;
        ps.colour = paint.colour;
        ps.thickness = paint.thickness;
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
    QRawFont font = m_file->font(node.asset);
    if (!font.isValid() || !(node.textSize > 0))
        return;
    font.setPixelSize(node.textSize);
    QString text;
    for (const TextRun &run : node.runs)
        text += QString::fromUtf8(run.text);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    qreal width = 0;
    for (const QPointF &advance : advances)
        width += advance.x();
    qreal x = node.alignment == TextAlignment::Left ? 0 : node.alignment == TextAlignment::Centre ? -width / 2 : -width;
    QPainterPath outline;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        outline.addPath(font.pathForGlyph(glyphs.at(i)).translated(x, font.ascent()));
        x += advances.at(i).x();
    }
    RawPath raw;
    raw.addPainterPath(outline);
    state->text = m_file->factory()->makeRenderPath(raw, FillRule::NonZero);
    state->textPaint = m_file->factory()->makeRenderPaint();
}

qint32 ArtboardInstance::nodeNamed(QByteArrayView name) const
{
    for (qsizetype i = 0; i < m_artboard.nodes.size(); ++i) {
        if (m_artboard.nodes.at(i).name == name)
            return qint32(i);
    }
    return -1;
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationAt(qsizetype index)
{
    if (index < 0 || index >= animationCount())
        return nullptr;
    return std::make_unique<LinearAnimationInstance>(&m_artboard.animations.at(index), this);
}

std::unique_ptr<LinearAnimationInstance> ArtboardInstance::animationNamed(QByteArrayView name)
{
    for (qsizetype i = 0; i < animationCount(); ++i) {
        if (m_artboard.animations.at(i).name == name)
            return animationAt(i);
    }
    return nullptr;
}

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
    if (m_stale)
        update();
    bool anything = m_changed;
    m_changed = false;
    for (NodeState &state : m_nodes) {
        if (state.nested)
            anything = state.nested->advance(seconds) || anything;
    }
    return anything;
}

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
            s.worldOpacity = m_inheritedOpacity * s.opacity;
            s.worldVisible = s.visible != 0;
        }
        if (s.nested)
            s.nested->setInheritedOpacity(s.worldOpacity);
    }
    m_stale = false;
}

void ArtboardInstance::draw(Renderer *renderer)
{
    if (m_stale)
        update();
    renderer->save();
    renderer->clipPath(m_clip.get());
    for (qsizetype i = 0; i < m_artboard.nodes.size(); ++i) {
        NodeState &state = m_nodes[i];
        if (!state.worldVisible)
            continue;
        renderer->save();
        renderer->transform(state.world);
        drawNode(renderer, m_artboard.nodes.at(i), state);
        renderer->restore();
    }
    renderer->restore();
}

void ArtboardInstance::drawNode(Renderer *renderer, const Node &node, NodeState &state)
{
    for (qsizetype p = 0; p < state.paints.size(); ++p) {
        PaintState &paint = state.paints[p];
        shade(&paint, node.paints.at(p), state.worldOpacity);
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

void ArtboardInstance::shade(PaintState *paint, const Paint &definition, float opacity)
{
    paint->paint->thickness(paint->thickness);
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
        const float radius = std::hypot(definition.endX - definition.startX, definition.endY - definition.startY);
        paint->paint->shader(factory->makeRadialGradient(definition.startX, definition.startY, radius,
                                                         colours.constData(), positions.constData(), colours.size()));
    }
    paint->shadedOpacity = opacity;
}

} // namespace riv
