#pragma once

#include <QCoreApplication>
#include <QPointF>
#include <QPointingDevice>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

// Sends wheel events to an item as a mouse wheel or as a touchpad would, each from a device of its own,
// so that handlers that tell the two apart see what xcb gives them.
class WheelSender : public QObject
{
    Q_OBJECT

public:
    explicit WheelSender(QObject* parent = nullptr)
        : QObject(parent)
        , m_mouse(QStringLiteral("test wheel mouse"), 9001, QInputDevice::DeviceType::Mouse,
                  QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position | QInputDevice::Capability::Scroll,
                  1, 3)
        , m_touchpad(QStringLiteral("test touchpad"), 9002, QInputDevice::DeviceType::TouchPad,
                     QPointingDevice::PointerType::Finger,
                     QInputDevice::Capability::Position | QInputDevice::Capability::Scroll | QInputDevice::Capability::PixelScroll,
                     2, 3)
    {
    }

    // One notch of a mouse wheel; a positive delta scrolls towards the top.
    Q_INVOKABLE void mouseNotch(QQuickItem* item, qreal x, qreal y, int delta)
    {
        send(item, x, y, QPoint(), QPoint(0, delta), Qt::NoScrollPhase, Qt::MouseEventNotSynthesized, &m_mouse);
    }

    // A touchpad swipe of a few pixel steps, with its begin and end phases.
    Q_INVOKABLE void touchpadSwipe(QQuickItem* item, qreal x, qreal y, int pixels, int steps)
    {
        const auto source = Qt::MouseEventSynthesizedBySystem;
        send(item, x, y, QPoint(), QPoint(), Qt::ScrollBegin, source, &m_touchpad);
        for (int i = 0; i < steps; ++i)
            send(item, x, y, QPoint(0, pixels), QPoint(0, pixels * 120 / 15), Qt::ScrollUpdate, source, &m_touchpad);
        send(item, x, y, QPoint(), QPoint(), Qt::ScrollEnd, source, &m_touchpad);
    }

private:
    void send(QQuickItem* item, qreal x, qreal y, QPoint pixelDelta, QPoint angleDelta, Qt::ScrollPhase phase,
              Qt::MouseEventSource source, const QPointingDevice* device)
    {
        QQuickWindow* window = item->window();
        const QPointF scenePoint = item->mapToScene(QPointF(x, y));
        const QPointF globalPoint = window->mapToGlobal(scenePoint);
        QWheelEvent event(scenePoint, globalPoint, pixelDelta, angleDelta, Qt::NoButton, Qt::NoModifier, phase,
                          false, source, device);
        event.setTimestamp(++m_timestamp * 16);
        QCoreApplication::sendEvent(window, &event);
    }

    QPointingDevice m_mouse;
    QPointingDevice m_touchpad;
    ulong m_timestamp = 1000;
};
