#pragma once

#include <QImage>

#include <xcb/xcb.h>

class XcbConnection;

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

private:
    Q_DISABLE_COPY_MOVE(XcbWindowCapture)

    XcbConnection* m_connection;
    bool m_available = false;
};
