#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QRect>
#include <QRegion>

#include <xcb/xcb.h>

#include <optional>

class QPainter;
class XcbConnection;
class XcbScreenGrabber;
struct XcbStackedFrame;

// Captures single windows through XComposite. Every top-level window is redirected (automatically, so
// the screen looks the same) from construction on, which keeps the contents of covered windows valid.
class XcbWindowCapture
{
public:
    // Waits for the server's answers this long at most; a server that stays silent leaves the
    // extensions unused.
    static constexpr int kSetupTimeoutMs = 2000;

    // Pixmaps are read through the grabber's shared memory when one is given, else with GetImage.
    explicit XcbWindowCapture(XcbConnection* connection, XcbScreenGrabber* reader = nullptr);
    ~XcbWindowCapture();

    bool isAvailable() const { return m_available; }

    // Each waits for the server until the deadline at most, and gives a null image (no background)
    // when time runs out.

    // The frame of the window (decorations included) on a transparent background, transparent too
    // outside the bounding shape of a shaped window; a null image when the window is gone or
    // Composite is missing.
    QImage capture(xcb_window_t frame, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    // Paints a rectangle of the root (root pixels) from the desktop background and the given frames,
    // bottom to top, without asking the screen: windows left out are simply not painted. Areas that no
    // frame covers show the root's background pixmap (_XROOTPMAP_ID); where none is named, the desktop
    // as last remembered, and black where that did not show.
    QImage compose(const QRect& rect, const QList<XcbStackedFrame>& frames,
                   QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    bool hasBackground(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // The part of the root a frame hides: its bounds, or only its bounding shape when it is shaped.
    QRegion shownRegion(const XcbStackedFrame& frame, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // A grab of the root rectangle and the part of it where no window covered the desktop then: the
    // root's background there, as a root window painted with a colour alone shows it. A null image
    // forgets it.
    void rememberDesktop(const QImage& rootImage, const QRect& rect, const QRegion& uncovered);

private:
    Q_DISABLE_COPY_MOVE(XcbWindowCapture)

    QImage capturePart(xcb_window_t frame, const QRect& part, QDeadlineTimer deadline);
    qsizetype coveringFrame(const QRect& rect, const QList<XcbStackedFrame>& frames, QDeadlineTimer deadline);
    void paintFrames(QImage* image, const QRect& rect, const QList<XcbStackedFrame>& frames, qsizetype from,
                     QDeadlineTimer deadline);
    QImage pixmapImage(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline);
    void paintRememberedDesktop(QPainter& painter, const QRect& rect);
    xcb_pixmap_t backgroundPixmap(QDeadlineTimer deadline);
    std::optional<QRegion> boundingShape(xcb_window_t window, QDeadlineTimer deadline);

    XcbConnection* m_connection;
    XcbScreenGrabber* m_reader;
    bool m_available = false;
    bool m_shapeAvailable = false;
    // Written by whichever thread grabs a still, read by the one composing.
    QMutex m_desktopMutex;
    QImage m_desktopImage;
    QRect m_desktopRect;
    QRegion m_desktopRegion;
};
