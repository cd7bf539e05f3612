/*
 * Draws the crosshair and camera cursors in code and installs them as the application's override
 * cursor. Each setter redraws its cursor only when the pixel ratio changes, then passes it to
 * installCursor, which also starts the X11 cursor tracking for the window. A single flag records
 * whether an override is in place, so switching between cursors replaces it and
 * restoreDefaultCursor removes it once. One shared object serves both C++ and QML.
 */
#include "captureutility.h"

#include "logger.h"
#include "x11/x11capturetracking.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

#include <cmath>

namespace {

const QString kCategory = QStringLiteral("CaptureUtility");

// A square, transparent pixmap of size x size logical pixels at the ratio.
QPixmap blankCursor(int size, double devicePixelRatio)
{
    // A size of 20 at a ratio of 1.25 takes 25 device pixels. With the ratio set on the pixmap,
    // painters work in logical units, and the fill is needed because a new pixmap's contents are
    // undefined.
    const int side = int(std::lround(size * devicePixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Qt's X11 cursors hand the hot spot to the X server unscaled, next to the image's device pixels, so
// there it must be given in those pixels for the click point to stay at the drawing's centre.
QPoint platformHotSpot(double logical, double devicePixelRatio)
{
    const bool inImagePixels = QGuiApplication::platformName() == QLatin1String("xcb");
    // A logical 10 at a ratio of 2 becomes 20 on xcb and stays 10 elsewhere.
    const int spot = int(std::lround(inImagePixels ? logical * devicePixelRatio : logical));
    return QPoint(spot, spot);
}

QPen outlinePen(const QColor& colour, double width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    QPen pen(colour, width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    return pen;
}

}

CaptureUtility* CaptureUtility::instance()
{
    // Created on first use and never deleted, so the pointer stays valid until the process ends.
    static CaptureUtility* const utility = new CaptureUtility;
    return utility;
}

CaptureUtility* CaptureUtility::create(QQmlEngine*, QJSEngine*)
{
    CaptureUtility* utility = instance();
    // Without this the QML engine would take ownership of the singleton and delete it, while C++
    // callers still use the same object.
    QJSEngine::setObjectOwnership(utility, QJSEngine::CppOwnership);
    return utility;
}

void CaptureUtility::setCrosshairCursor(double devicePixelRatio, QWindow* window)
{
    if (m_crosshair.ratio != devicePixelRatio) {
        const QPoint hotSpot = platformHotSpot(10, devicePixelRatio);
        m_crosshair = {devicePixelRatio, QCursor(generateCrosshairCursor(devicePixelRatio), hotSpot.x(), hotSpot.y())};
    }
    installCursor(m_crosshair.cursor, window);
    KLOG_DEBUG(kCategory, QStringLiteral("Crosshair cursor set (dpr: %1)").arg(devicePixelRatio));
}

void CaptureUtility::setCameraCursor(double devicePixelRatio, QWindow* window)
{
    if (m_camera.ratio != devicePixelRatio) {
        // Finds the centre of the rounded pixmap in whole logical pixels. At a ratio of 1.3, 15.6
        // rounds to 16 device pixels, which is 12.3 logical and so 12.
        const double centre = double(std::lround(double(std::lround(12 * devicePixelRatio)) / devicePixelRatio));
        const QPoint hotSpot = platformHotSpot(centre, devicePixelRatio);
        m_camera = {devicePixelRatio, QCursor(generateCameraCursor(devicePixelRatio), hotSpot.x(), hotSpot.y())};
    }
    installCursor(m_camera.cursor, window);
    KLOG_DEBUG(kCategory, QStringLiteral("Camera cursor set (dpr: %1)").arg(devicePixelRatio));
}

void CaptureUtility::restoreDefaultCursor()
{
    // Without an override of its own this does nothing, so it can't remove one that other code has
    // set.
    if (!m_overrideActive)
        return;
    X11CaptureTracking::stopCursorTracking();
    QGuiApplication::restoreOverrideCursor();
    m_overrideActive = false;
    KLOG_DEBUG(kCategory, QStringLiteral("Default cursor restored"));
}

bool CaptureUtility::restoreKeyboardFocus(QWindow* window)
{
    return X11CaptureTracking::restoreKeyboardFocus(window);
}

QPixmap CaptureUtility::generateCrosshairCursor(double devicePixelRatio) const
{
    QPixmap pixmap = blankCursor(kCrosshairSize, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // Four arms and a ring around 10, 10, the logical point the hot spot is set to.
    QPainterPath path;
    const QList<QLineF> segments = {{10, 1, 10, 5.5}, {10, 14.5, 10, 19}, {1, 10, 5.5, 10}, {14.5, 10, 19, 10}};
    for (const QLineF& segment : segments) {
        path.moveTo(segment.p1());
        path.lineTo(segment.p2());
    }
    path.addEllipse(QRectF(7, 7, 6, 6));

    painter.setBrush(Qt::NoBrush);
    // The same path is stroked twice, wide and dark, then narrow and white. The difference leaves
    // a dark rim of 0.75 on each side, which keeps the cursor visible on light and dark
    // backgrounds.
    painter.setPen(outlinePen(QColor(0, 0, 0, 205), 2.5, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(outlinePen(Qt::white, 1.0, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 205));
    painter.drawEllipse(QRectF(8.5, 8.5, 3, 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(9.25, 9.25, 1.5, 1.5));
    return pixmap;
}

QPixmap CaptureUtility::generateCameraCursor(double devicePixelRatio) const
{
    QPixmap pixmap = blankCursor(kCameraSize, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);

    // Captures the painter by reference, so each call draws with the pen set just before it: first
    // the dark one, then the thinner light one on top.
    const auto drawOutlines = [&painter] {
        painter.drawRoundedRect(QRectF(3, 7, 18, 12), 2.5, 2.5);
        painter.drawRoundedRect(QRectF(8, 4.5, 8, 3.5), 1.5, 1.5);
        painter.drawEllipse(QRectF(8.5, 9.5, 7, 7));
    };
    painter.setPen(QPen(QColor(0, 0, 0, 160), 2.0));
    drawOutlines();
    painter.setPen(QPen(QColor(255, 255, 255, 230), 1.5));
    drawOutlines();
    return pixmap;
}

void CaptureUtility::installCursor(const QCursor& cursor, QWindow* window)
{
    // Override cursors form a stack. Changing the top one instead of pushing another keeps a
    // single restore enough, however often the cursor is switched.
    if (m_overrideActive)
        QGuiApplication::changeOverrideCursor(cursor);
    else
        QGuiApplication::setOverrideCursor(cursor);
    m_overrideActive = true;
    X11CaptureTracking::startCursorTracking(window);
}
