#pragma once

#include <QObject>
#include <QPointF>
#include <QPointingDevice>
#include <QVariantList>

class QQuickItem;

// Wheel events from a mouse or a touchpad and touchpad pinches, sent to an item's window the way xcb
// delivers them.
class CanvasInput : public QObject
{
    Q_OBJECT

public:
    explicit CanvasInput(QObject* parent = nullptr);

    Q_INVOKABLE void mouseWheel(QQuickItem* item, qreal x, qreal y, int angleX, int angleY, int modifiers = 0);
    Q_INVOKABLE void touchpadScroll(QQuickItem* item, qreal x, qreal y, int pixelX, int pixelY, int angleX,
                                    int angleY, int modifiers = 0);
    // A pinch begun at (x, y) whose centroid then moves by (moveX, moveY) while it zooms by each step's
    // factor in turn.
    Q_INVOKABLE void pinch(QQuickItem* item, qreal x, qreal y, const QVariantList& steps, qreal moveX = 0,
                           qreal moveY = 0);

    // A pointer move with the left button held down and the given modifiers.
    Q_INVOKABLE void mouseMove(QQuickItem* item, qreal x, qreal y, int modifiers);

    // A key press or release delivered to the item's window, as an auto-repeat when asked.
    Q_INVOKABLE void key(QQuickItem* item, int key, bool press, bool autoRepeat = false, int modifiers = 0);

private:
    void sendWheel(QQuickItem* item, qreal x, qreal y, QPoint pixelDelta, QPoint angleDelta, int modifiers,
                   const QPointingDevice* device);
    void sendGesture(QQuickItem* item, Qt::NativeGestureType type, QPointF position, qreal value);

    QPointingDevice m_mouse;
    QPointingDevice* m_touchpad;
    ulong m_timestamp = 1000;
};
