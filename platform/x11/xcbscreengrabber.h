#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QMutex>
#include <QRect>
#include <QRegion>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <memory>

class XcbConnection;
class XcbRootDamage;

// Grabs rectangles of the root window (X pixels, which are device pixels) as
// QImage::Format_ARGB32_Premultiplied. Uses MIT-SHM when the server offers it, else plain GetImage.
// Root grabs never contain the pointer; the cursor image is drawn in through XFixes on request.
// A large rectangle is read in bands through two alternating shared segments: while the server writes
// one band into one segment, the band before it is copied out of the other. A still is written straight
// into a segment of its own, which its image then lies over.
class XcbScreenGrabber
{
public:
    // Waits for the server's answers this long at most; a server that stays silent leaves the
    // extensions unused.
    static constexpr int kSetupTimeoutMs = 2000;

    explicit XcbScreenGrabber(XcbConnection* connection);
    ~XcbScreenGrabber();

    bool usesSharedMemory() const { return m_shmAvailable; }
    QRect rootGeometry() const;

    // Parts of the rectangle outside the root window stay transparent; a rectangle that misses the
    // root window entirely, or a server that does not answer before the deadline, gives a null image.
    QImage grab(const QRect& rect, bool includeCursor, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // A grab of a rectangle of the root without the cursor, for an image held briefly: the server writes it
    // into a segment kept for stills and the image lies over that segment, with no copy. The segment takes
    // the next still of the same size only once the last copy of the image is gone; until then, before
    // prepareStill() has made a segment of that size, and wherever shared memory fails, this is a plain grab().
    // A still of the rectangle the segment last held reads only the rows drawn to on the screen since.
    QImage grabStill(const QRect& rect, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Makes the segment for the last still that found none of its size, and has the server write it through
    // once, so that the first still over it does not pay the page faults of fresh memory. Nothing to do
    // until a still has been asked for.
    void prepareStill(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Reads into the segment what was drawn on the screen since its last still, so that the next still of
    // that rectangle reads only what changes after this; nothing while an image lies over the segment.
    void refreshStill(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // Root pixels a caller drew over in a still's image, read again by the next still.
    void stillOverdrawn(const QRegion& region);
    // Draws the pointer, as it is now, into an image of the root rectangle and gives the root rectangle
    // drawn; nothing when the server does not answer in time.
    QRect drawCursor(QImage& image, const QRect& rect, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    // A rectangle of another drawable with 32-bit pixels (a window's Composite pixmap, the desktop
    // background), through the same shared memory; null when the drawable is gone or time runs out.
    QImage grabDrawable(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline);

private:
    Q_DISABLE_COPY_MOVE(XcbScreenGrabber)

    struct Segment
    {
        xcb_shm_seg_t id = 0;
        void* address = nullptr;
        size_t size = 0;
    };

    struct StillSegment;

    // A band is about this large; a rectangle up to its size is read in one request.
    static constexpr size_t kBandBytes = size_t(2) << 20;
    // A still is requested in bands of about this size all at once, each made opaque while the server
    // writes the next.
    static constexpr size_t kStillBandBytes = size_t(1) << 20;

    QImage grabShared(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline);
    QImage grabPlain(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline);
    xcb_shm_get_image_cookie_t requestBand(xcb_drawable_t drawable, const QRect& band, const Segment& segment);
    bool ensureSegment(Segment* segment, size_t bytes, QDeadlineTimer deadline);
    void releaseSegment(Segment* segment);
    void releaseSegments();
    QImage grabSharedStill(const QRect& rect, QDeadlineTimer deadline);
    bool updateStillSegment(const QRect& rect, QDeadlineTimer deadline);
    bool readIntoStillSegment(const QRect& rect, const QRegion& region, QDeadlineTimer deadline);
    bool ensureStillSegment(const QSize& size, QDeadlineTimer deadline);
    void releaseStillSegment();

    XcbConnection* m_connection;
    QMutex m_mutex;
    bool m_shmAvailable = false;
    bool m_xfixesAvailable = false;
    Segment m_segments[2];
    StillSegment* m_still = nullptr;
    QRect m_stillToPrepare;
    // Set up along with shared memory, which stills need.
    std::unique_ptr<XcbRootDamage> m_rootDamage;
};
