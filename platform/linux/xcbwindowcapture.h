#pragma once

#include <QImage>
#include <QList>
#include <QRect>

#include <xcb/xcb.h>

class XcbConnection;
struct XcbStackedFrame;

// Captures single windows through XComposite. Every top-level window is redirected (automatically, so
// the screen looks the same) from construction on, which keeps the contents of covered windows valid.
class XcbWindowCapture
{
public:
    explicit XcbWindowCapture(XcbConnection* connection);
    ~XcbWindowCapture();

    bool isAvailable() const { return m_available; }

    // The frame of the window (decorations included) on a transparent background; a null image when
    // the window is gone or Composite is missing.
    QImage capture(xcb_window_t frame);

    // Paints a rectangle of the root (root pixels) from the desktop background and the given frames,
    // bottom to top, without asking the screen: windows left out are simply not painted. Areas that no
    // frame covers show the root's background pixmap (_XROOTPMAP_ID), black when there is none.
    QImage compose(const QRect& rect, const QList<XcbStackedFrame>& frames);
    bool hasBackground();

private:
    Q_DISABLE_COPY_MOVE(XcbWindowCapture)

    QImage capturePart(xcb_window_t frame, const QRect& part);
    QImage pixmapImage(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha);
    xcb_pixmap_t backgroundPixmap();

    XcbConnection* m_connection;
    bool m_available = false;
};
