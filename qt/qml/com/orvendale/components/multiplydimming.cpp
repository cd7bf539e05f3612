/*
 * Draws a single rectangle that covers the item and dims whatever lies beneath it. A new level is
 * only stored on the item and a repaint requested; updatePaintNode later copies it into the node's
 * material, which the shader reads.
 */
#include "multiplydimming.h"

#include "multiplydimmingmaterial.h"

#include <QSGGeometry>
#include <QSGGeometryNode>

#include <algorithm>

MultiplyDimming::MultiplyDimming(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void MultiplyDimming::setLevel(qreal level)
{
    // The clamp comes before the comparison, so setting 1.4 while the level is 1 changes nothing
    // and emits nothing.
    level = std::clamp(level, qreal(0), qreal(1));
    if (qFuzzyCompare(m_level, level))
        return;
    m_level = level;
    update();
    emit levelChanged();
}

QSGNode* MultiplyDimming::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    auto* node = static_cast<QSGGeometryNode*>(oldNode);
    if (width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (node == nullptr) {
        node = new QSGGeometryNode;
        node->setGeometry(new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 4));
        // The node deletes its geometry and material with itself, so deleting it for an empty item
        // frees all three.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new MultiplyDimmingMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
    }
    QSGGeometry::updateRectGeometry(node->geometry(), boundingRect());
    node->markDirty(QSGNode::DirtyGeometry);
    auto* material = static_cast<MultiplyDimmingMaterial*>(node->material());
    if (!qFuzzyCompare(material->level(), float(m_level))) {
        material->setLevel(float(m_level));
        node->markDirty(QSGNode::DirtyMaterial);
    }
    return node;
}
