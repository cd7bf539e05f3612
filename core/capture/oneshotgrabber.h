#pragma once

#include "windowinfo.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>

class CrossPlatformManager;
class QWindow;

// The grabs behind one-shot captures: single images taken from the platform facade at once, on the
// calling thread, without a capture session.
class OneShotGrabber : public QObject
{
    Q_OBJECT

public:
    OneShotGrabber(CrossPlatformManager* facade, QObject* parent = nullptr);

    // The screen rebuilt from its windows with their shadows when the setting keeps them (the overlay and
    // what lies above it left out), else, or when that fails, the plain screen.
    QImage fullScreen(int screenIndex, const QRect& screenGeometry, QWindow* overlay) const;
    // The listed windows that reach into the screen, front to back.
    QList<WindowInfo> windowsOnScreen(int screenIndex, const QRect& screenGeometry) const;
    // The screen's desktop without windows, the whole screen when that cannot be had.
    QImage desktop(int screenIndex) const;
    // The images of the windows that could be grabbed, with those windows; the others are left out.
    void grabWindows(const QList<WindowInfo>& windows, QList<WindowInfo>* grabbed, QList<QImage>* images) const;

    // The desktop with the windows drawn over it back to front, at most 2048 pixels on its longer side.
    static QImage compositeThumbnail(const QImage& desktop, const QList<WindowInfo>& windows,
                                     const QList<QImage>& windowImages, const QRect& screenGeometry, double ratio);

private:
    CrossPlatformManager* m_facade = nullptr;
};
