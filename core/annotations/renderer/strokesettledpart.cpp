/*
 * Copies the leading settled vertices of a StrokeRenderer into scene graph nodes of its own,
 * shifted so that the settled bounds start at this item's origin. Signals from the stroke only
 * schedule an update; updatePaintNode then reads the vertices, bounds and colour straight from the
 * stroke. The nodes are a transform node with one geometry node below it, built with the first
 * settled vertex and deleted when none is left.
 */
#include "strokesettledpart.h"

#include "strokematerial.h"

#include <QMatrix4x4>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cstring>

StrokeSettledPart::StrokeSettledPart(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void StrokeSettledPart::setStroke(StrokeRenderer* stroke)
{
    if (m_stroke == stroke)
        return;
    // The old stroke would otherwise go on scheduling updates of this item.
    if (m_stroke)
        disconnect(m_stroke, nullptr, this, nullptr);
    m_stroke = stroke;
    if (m_stroke) {
        connect(m_stroke, &StrokeRenderer::settledChanged, this, &QQuickItem::update);
        connect(m_stroke, &StrokeRenderer::strokeColorChanged, this, &QQuickItem::update);
    }
    update();
    emit strokeChanged();
}

void StrokeSettledPart::itemChange(ItemChange change, const ItemChangeData& value)
{
    if (change == ItemSceneChange || change == ItemVisibleHasChanged)
        updateSurfaceSamples();
    QQuickItem::itemChange(change, value);
}

void StrokeSettledPart::updateSurfaceSamples()
{
    const int samples = window() ? window()->format().samples() : 0;
    // A format without multisampling may report -1 or 1 sample; both become 0, while 4 stays 4.
    const int surfaceSamples = samples > 1 ? samples : 0;
    if (surfaceSamples == m_surfaceSamples)
        return;
    m_surfaceSamples = surfaceSamples;
    emit surfaceSamplesChanged();
}

QSGNode* StrokeSettledPart::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* transformNode = static_cast<QSGTransformNode*>(oldNode);
    // The smaller count keeps the copy below from reading past the end of the vertex list.
    const int count = m_stroke ? std::min(m_stroke->settledVertexCount(), int(m_stroke->vertices().size())) : 0;
    if (count == 0) {
        delete transformNode;
        return nullptr;
    }

    if (!transformNode) {
        transformNode = new QSGTransformNode;
        auto* node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(StrokeRenderer::StrokeAttributeSet, count, 0, QSGGeometry::UnsignedShortType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new StrokeMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        transformNode->appendChildNode(node);
    }
    QMatrix4x4 matrix;
    matrix.translate(float(-m_stroke->settledBounds().x()), float(-m_stroke->settledBounds().y()));
    transformNode->setMatrix(matrix);

    auto* node = static_cast<QSGGeometryNode*>(transformNode->firstChild());
    QSGGeometry* geometry = node->geometry();
    if (geometry->vertexCount() != count)
        geometry->allocate(count);
    // A raw copy needs StrokeVertex to match the attribute set's layout: one chunk of 128 segments
    // is 768 vertices of 36 bytes, 27648 bytes.
    std::memcpy(geometry->vertexData(), m_stroke->vertices().constData(), size_t(count) * sizeof(StrokeVertex));
    node->markDirty(QSGNode::DirtyGeometry);
    static_cast<StrokeMaterial*>(node->material())->setColor(m_stroke->strokeColor());
    node->markDirty(QSGNode::DirtyMaterial);
    return transformNode;
}
