#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the eyedropper's panel goes: right of and below the pointer by an offset, flipped to the left
// or above where it would cross the edge of the screen under the pointer, and clamped into that screen.
class EyedropperPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one instance, for every engine; the engine never deletes it.
    static EyedropperPlacement* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The panel's top-left corner among the given screens (global coordinates). The pointer's screen is
    // the first that holds it, left and top edges inside, right and bottom outside; else the first
    // screen. Without screens the panel only takes the offset.
    static QPoint place(QPointF pointer, QSizeF panel, qreal offset, const QList<QRect>& screens);

    // Moves the panel there among the application's screens, in one step: a window with a native
    // window moves only once the window system has confirmed, so a separate x and y would each
    // undo the other's pending move.
    Q_INVOKABLE void movePanel(QWindow* panel, QPointF pointer, qreal offset) const;

private:
    using QObject::QObject;
};
