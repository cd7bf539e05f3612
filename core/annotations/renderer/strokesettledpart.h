#pragma once

#include "strokerenderer.h"

#include <QPointer>
#include <QQuickItem>

// Draws the settled part of a StrokeRenderer's geometry in the stroke's colour, with the settled part's
// bounds at this item's origin. Its nodes change only when the settled part does, so a layer on this
// item keeps its texture while the stroke's tail grows.
class StrokeSettledPart : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(StrokeRenderer* stroke READ stroke WRITE setStroke NOTIFY strokeChanged)
    // The samples per pixel of the window's surface (0 without multisampling), for a layer on this item
    // to draw its edges as the window does.
    Q_PROPERTY(int surfaceSamples READ surfaceSamples NOTIFY surfaceSamplesChanged)

public:
    explicit StrokeSettledPart(QQuickItem* parent = nullptr);

    StrokeRenderer* stroke() const { return m_stroke; }
    void setStroke(StrokeRenderer* stroke);
    int surfaceSamples() const { return m_surfaceSamples; }

signals:
    void strokeChanged();
    void surfaceSamplesChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    // The surface is read again when the item is shown, by which time its window has been created.
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void updateSurfaceSamples();

    QPointer<StrokeRenderer> m_stroke;
    int m_surfaceSamples = 0;
};
