#pragma once

#include <QCursor>
#include <QObject>
#include <QPixmap>
#include <QWindow>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The capture cursors: a crosshair while a region is chosen, a camera while a window is picked, drawn
// at the screen's pixel ratio and installed as the application's override cursor. Setting one also
// starts the capture input session for the capture window, so the cursor and the mouse stay with it
// over every other window.
class CaptureUtility : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static CaptureUtility* instance();
    // The same object for the user interface; the engine never deletes it.
    static CaptureUtility* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

    Q_INVOKABLE void setCrosshairCursor(double devicePixelRatio, QWindow* window = nullptr);
    Q_INVOKABLE void setCameraCursor(double devicePixelRatio, QWindow* window = nullptr);
    Q_INVOKABLE void restoreDefaultCursor();
    Q_INVOKABLE bool restoreKeyboardFocus(QWindow* window);

    QPixmap generateCrosshairCursor(double devicePixelRatio) const;
    QPixmap generateCameraCursor(double devicePixelRatio) const;

    static constexpr int kCrosshairSize = 20;
    static constexpr int kCameraSize = 24;

private:
    // A cursor drawn for one pixel ratio, kept for the next capture: the same pixmap lets Qt reuse the
    // X cursor it made from it instead of uploading a new one.
    struct DrawnCursor
    {
        double ratio = 0;
        QCursor cursor;
    };

    CaptureUtility() = default;

    void installCursor(const QCursor& cursor, QWindow* window);

    DrawnCursor m_crosshair;
    DrawnCursor m_camera;
    bool m_overrideActive = false;
};
