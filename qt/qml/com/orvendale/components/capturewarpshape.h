#pragma once

#include <QObject>
#include <QRectF>
#include <QRegion>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Where the capture warp draws its image in a frame: the same deformation the warp's vertex shader
// applies to its plane, from the selection (source) to the rectangle in the card (target), both in the
// window's logical pixels. A window without a compositing manager is cut to it frame by frame.
class CaptureWarpShape : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The one instance, for every engine; the engine never deletes it.
    static CaptureWarpShape* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    // The pixels the image covers at time t, a pixel in from its outline, as rectangles for a window mask.
    // t runs from 0 to 1; anchorCorner 1 is the bottom-right corner, anything else the bottom-left one.
    Q_INVOKABLE QVariantList rows(double t, const QRectF& source, const QRectF& target, int anchorCorner) const;

    static QRegion region(double t, const QRectF& source, const QRectF& target, int anchorCorner);

private:
    using QObject::QObject;
};
