#pragma once

#include <QQuickItem>

// Multiplies every channel of what the window has drawn beneath its rectangle, alpha included, by `level`.
// Over an item drawn at full opacity onto the window's transparent background, that is the item flattened
// into one picture and drawn at `level`, without drawing it offscreen first: its overlapping parts do not
// show through each other, and the screen behind shows through as much as it would through the flattened
// picture. Takes no input.
class MultiplyDimming : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal level READ level WRITE setLevel NOTIFY levelChanged)

public:
    explicit MultiplyDimming(QQuickItem* parent = nullptr);

    qreal level() const { return m_level; }
    void setLevel(qreal level);

signals:
    void levelChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;

private:
    qreal m_level = 1;
};
