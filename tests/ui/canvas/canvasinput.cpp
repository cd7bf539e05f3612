/*
 * Turns wheel, touchpad, pinch, mouse and key input, given in an item's own coordinates, into Qt
 * events for the item's window. Positions are mapped to the scene and to the screen, and the
 * window then delivers the event to its items as it would real input. Events are sent
 * synchronously, so handlers have run when a method returns. The item must be in a window, since
 * that window is used directly.
 */
#include "canvasinput.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

// Only the touchpad has the PixelScroll capability, so a handler can tell the two devices apart by
// the event's device as well as by its deltas.
CanvasInput::CanvasInput(QObject* parent)
    : QObject(parent)
    , m_mouse(QStringLiteral("test wheel mouse"), 9101, QInputDevice::DeviceType::Mouse,
              QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position | QInputDevice::Capability::Scroll,
              1, 3)
    , m_touchpad(QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad,
                                          QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                              | QInputDevice::Capability::PixelScroll))
{
}

void CanvasInput::mouseWheel(QQuickItem* item, qreal x, qreal y, int angleX, int angleY, int modifiers)
{
    // A null pixel delta marks a plain wheel, which reports angles only; 120 is one notch of a
    // common mouse.
    sendWheel(item, x, y, QPoint(), QPoint(angleX, angleY), modifiers, &m_mouse);
}

void CanvasInput::touchpadScroll(QQuickItem* item, qreal x, qreal y, int pixelX, int pixelY, int angleX, int angleY,
                                 int modifiers)
{
    sendWheel(item, x, y, QPoint(pixelX, pixelY), QPoint(angleX, angleY), modifiers, m_touchpad);
}

void CanvasInput::pinch(QQuickItem* item, qreal x, qreal y, const QVariantList& steps, qreal moveX, qreal moveY)
{
    QPointF position(x, y);
    sendGesture(item, Qt::BeginNativeGesture, position, 0);
    const qreal count = qMax<qsizetype>(1, steps.size());
    for (const QVariant& step : steps) {
        sendGesture(item, Qt::ZoomNativeGesture, position, step.toReal());
        // The position moves after each zoom, so the last zoom falls short of the full move and
        // the end event reaches it. Four steps with moveX 40 zoom at offsets 0, 10, 20 and 30 and
        // end at 40.
        position += QPointF(moveX, moveY) / count;
    }
    sendGesture(item, Qt::EndNativeGesture, position, 0);
}

void CanvasInput::mouseMove(QQuickItem* item, qreal x, qreal y, int modifiers)
{
    QQuickWindow* window = item->window();
    const QPointF scenePoint = item->mapToScene(QPointF(x, y));
    // No button changes but the left one is reported as held, so this reads as part of a drag. The
    // press itself is not sent here.
    QMouseEvent event(QEvent::MouseMove, scenePoint, scenePoint, window->mapToGlobal(scenePoint), Qt::NoButton,
                      Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    // One counter serves mouse, wheel and gesture events, placing each 16 ms after the one before
    // it, whatever its kind.
    event.setTimestamp(++m_timestamp * 16);
    QCoreApplication::sendEvent(window, &event);
}

void CanvasInput::key(QQuickItem* item, int key, bool press, bool autoRepeat, int modifiers)
{
    // Press and release are separate calls, and the event carries no text, only the key code.
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), QString(),
                    autoRepeat);
    QCoreApplication::sendEvent(item->window(), &event);
}

void CanvasInput::sendWheel(QQuickItem* item, qreal x, qreal y, QPoint pixelDelta, QPoint angleDelta, int modifiers,
                            const QPointingDevice* device)
{
    QQuickWindow* window = item->window();
    const QPointF scenePoint = item->mapToScene(QPointF(x, y));
    QWheelEvent event(scenePoint, window->mapToGlobal(scenePoint), pixelDelta, angleDelta, Qt::NoButton,
                      Qt::KeyboardModifiers(modifiers), Qt::NoScrollPhase, false, Qt::MouseEventNotSynthesized, device);
    event.setTimestamp(++m_timestamp * 16);
    QCoreApplication::sendEvent(window, &event);
}

// The value of a zoom step is the scale change less one, as the platforms report it.
void CanvasInput::sendGesture(QQuickItem* item, Qt::NativeGestureType type, QPointF position, qreal value)
{
    QQuickWindow* window = item->window();
    const QPointF scenePoint = item->mapToScene(position);
    // A factor of 1.25 becomes 0.25 and a factor of 1 becomes 0, while begin and end carry no
    // change.
    const qreal delta = type == Qt::ZoomNativeGesture ? value - 1.0 : 0.0;
    QNativeGestureEvent event(type, m_touchpad, 2, scenePoint, scenePoint, window->mapToGlobal(scenePoint), delta,
                              QPointF());
    event.setTimestamp(++m_timestamp * 16);
    QCoreApplication::sendEvent(window, &event);
}
