/*
 * Turns the image edges, detected guides and annotation edges of a document's current frame into
 * one map of vertical and horizontal snap positions. Setting a document rewires the signal
 * connections and recomputes; after that, each followed signal runs the same full recompute. That
 * step gathers plain values from the document and its models, passes them to a static function
 * that does the geometry, and publishes the result only if it differs from the stored map.
 */
#include "documentsnapguides.h"

#include "annotation.h"
#include "capturemodel.h"
#include "compositionmodel.h"

namespace {

using Positions = QList<double>;

// Compares doubles exactly, so 100 and 100.25 both stay while a second 100 is dropped. The order
// of first appearance is kept.
void appendMissing(Positions& positions, const QVariantList& values)
{
    for (const QVariant& value : values) {
        const double position = value.toDouble();
        if (!positions.contains(position))
            positions.append(position);
    }
}

// With sign -1 the offset is the position that 0 lands on: offset 400 takes 30 to 370. With sign 1
// it is a plain shift.
Positions mapped(const Positions& positions, double offset, double sign)
{
    Positions result;
    result.reserve(positions.size());
    for (double position : positions)
        result.append(offset + sign * position);
    return result;
}

QVariantList toVariantList(const Positions& positions)
{
    QVariantList list;
    list.reserve(positions.size());
    for (double position : positions)
        list.append(position);
    return list;
}

QVariantMap guideMap(const Positions& vertical, const Positions& horizontal)
{
    return {{QStringLiteral("vertical"), toVariantList(vertical)},
            {QStringLiteral("horizontal"), toVariantList(horizontal)}};
}

}

DocumentSnapGuides::DocumentSnapGuides(QObject* parent)
    : QObject(parent)
    , m_guides(guideMap({}, {}))
{
}

Document* DocumentSnapGuides::document() const
{
    return m_document;
}

void DocumentSnapGuides::setDocument(Document* document)
{
    if (m_document == document)
        return;
    m_document = document;
    connectDocument();
    emit documentChanged();
    update();
}

// The old connections go first, or a document no longer shown would keep triggering updates. A
// null document ends with none, and a model that is null at this moment is not followed.
void DocumentSnapGuides::connectDocument()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    if (!m_document)
        return;
    const auto follow = [this](auto* sender, auto signal) {
        m_connections.append(connect(sender, signal, this, &DocumentSnapGuides::update));
    };
    follow(m_document.data(), &Document::frameRotationChanged);
    follow(m_document.data(), &Document::frameFlipXChanged);
    follow(m_document.data(), &Document::frameFlipYChanged);
    follow(m_document.data(), &Document::currentFrameChanged);
    // QPointer is already null when destroyed is emitted, so this update falls back to empty
    // guides.
    follow(m_document.data(), &QObject::destroyed);
    if (CaptureModel* capture = m_document->captureModel()) {
        follow(capture, &CaptureModel::currentFrameChanged);
        follow(capture, &CaptureModel::snapGuidesChanged);
    }
    if (CompositionModel* composition = m_document->compositionModel()) {
        follow(composition, &CompositionModel::annotationAdded);
        follow(composition, &CompositionModel::annotationRemoved);
        follow(composition, &CompositionModel::annotationCompositionChanged);
        follow(composition, &CompositionModel::annotationsForFrameChanged);
    }
}

// Without a document or capture model the guides become two empty lists, the same value the
// constructor stores, so a fresh object emits nothing.
void DocumentSnapGuides::update()
{
    QVariantMap guides = guideMap({}, {});
    const CaptureModel* capture = m_document ? m_document->captureModel() : nullptr;
    if (capture) {
        Sources sources;
        sources.mediaSize = QSize(capture->mediaWidth(), capture->mediaHeight());
        sources.imageVertical = capture->verticalSnapGuides();
        sources.imageHorizontal = capture->horizontalSnapGuides();
        sources.flipX = m_document->frameFlipX();
        sources.flipY = m_document->frameFlipY();
        sources.rotation = m_document->frameRotation();
        if (const CompositionModel* composition = m_document->compositionModel()) {
            // These edges are already in canvas space, so they travel separately from the image
            // guides, which still need turning.
            const QVariantMap edges = composition->getAnnotationEdges(m_document->currentFrame());
            sources.annotationVertical = edges.value(QStringLiteral("vertical")).toList();
            sources.annotationHorizontal = edges.value(QStringLiteral("horizontal")).toList();
        }
        guides = guidesOf(sources);
    }
    if (guides == m_guides)
        return;
    m_guides = guides;
    emit guidesChanged();
}

QVariantMap DocumentSnapGuides::guidesOf(const Sources& sources)
{
    const double w = sources.mediaSize.width();
    const double h = sources.mediaSize.height();
    // A missing size adds no edges; otherwise an empty image would yield a false guide at 0.
    Positions imageV = w > 0 ? Positions{0, w} : Positions{};
    Positions imageH = h > 0 ? Positions{0, h} : Positions{};
    appendMissing(imageV, sources.imageVertical);
    appendMissing(imageH, sources.imageHorizontal);
    // Flips come before the rotation and mirror within the unrotated image, so they use its own
    // width and height.
    if (sources.flipX)
        imageV = mapped(imageV, w, -1);
    if (sources.flipY)
        imageH = mapped(imageH, h, -1);

    Positions vertical;
    Positions horizontal;
    // The frame turns about its centre, which stays put. A quarter turn swaps the axes: at 90, a
    // 400 by 200 image has its vertical edges 0 and 400 become horizontal guides -100 and 300, and
    // its horizontal edges 0 and 200 become vertical guides 300 and 100.
    switch (sources.rotation) {
    case 90:
        horizontal = mapped(imageV, (h - w) / 2, 1);
        vertical = mapped(imageH, (w + h) / 2, -1);
        break;
    case 180:
        vertical = mapped(imageV, w, -1);
        horizontal = mapped(imageH, h, -1);
        break;
    case 270:
        horizontal = mapped(imageV, (w + h) / 2, -1);
        vertical = mapped(imageH, (w - h) / 2, 1);
        break;
    // Takes 0 and any angle that is not one of the three above as unrotated.
    default:
        vertical = imageV;
        horizontal = imageH;
    }
    // Added after the turn so they are not rotated twice; an edge that coincides with an image
    // guide is dropped here.
    appendMissing(vertical, sources.annotationVertical);
    appendMissing(horizontal, sources.annotationHorizontal);
    return guideMap(vertical, horizontal);
}
