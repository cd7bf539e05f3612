#include "x11/xcbscreengrabber.h"

#include "x11/xcbconnection.h"
#include "x11/xcbimage.h"
#include "x11/xcbrootdamage.h"
#include "x11/xcbwait.h"
#include "logger.h"

#include <QPainter>
#include <QVarLengthArray>

#include <atomic>

#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

const QString kCategory = QStringLiteral("XcbScreenGrabber");

// Only 32 bits per pixel (depth 24 or 32, the only layouts of current X servers) is supported.
bool rootHas32BitPixels(const xcb_setup_t* setup, uint8_t depth)
{
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel == 32;
    }
    return false;
}

// The grabbed part of a rectangle on a transparent image of the whole rectangle.
QImage placedOn(const QRect& rect, const QImage& part, const QRect& partRect)
{
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(partRect.topLeft() - rect.topLeft(), part);
    }
    return image;
}

}

// The segment stills are written into, held by the grabber and by the image over it; whichever lets go
// last unmaps it, so an image may outlive the grabber.
struct XcbScreenGrabber::StillSegment
{
    Segment segment;
    QSize size;
    std::atomic<int> holders{1};
    // The root rectangle last read, whole or where it was drawn to since the read before; while current,
    // the damage taken then tells what changed after, but for the pixels callers drew over (stale).
    QRect rect{};
    bool current = false;
    QRegion stale{};

    bool holdsAnImage() const { return holders.load(std::memory_order_acquire) > 1; }
    // Runs on whichever thread drops the last copy of the image, or in the grabber.
    static void letGo(void* info)
    {
        auto* still = static_cast<StillSegment*>(info);
        if (still->holders.fetch_sub(1, std::memory_order_acq_rel) > 1)
            return;
        shmdt(still->segment.address);
        delete still;
    }
};

XcbScreenGrabber::XcbScreenGrabber(XcbConnection* connection)
    : m_connection(connection)
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t* c = m_connection->get();
    const QDeadlineTimer deadline(kSetupTimeoutMs);
    m_shmAvailable = XcbWait::extension(c, &xcb_shm_id, deadline)
        && XcbWait::reply<xcb_shm_query_version_reply_t>(c, xcb_shm_query_version(c), deadline);
    if (m_shmAvailable)
        m_rootDamage = std::make_unique<XcbRootDamage>(deadline);
    m_xfixesAvailable = XcbWait::extension(c, &xcb_xfixes_id, deadline)
        && XcbWait::reply<xcb_xfixes_query_version_reply_t>(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), deadline);
}

XcbScreenGrabber::~XcbScreenGrabber()
{
    releaseSegments();
    releaseStillSegment();
}

QRect XcbScreenGrabber::rootGeometry() const
{
    if (!m_connection || !m_connection->isValid())
        return {};
    const xcb_screen_t* screen = m_connection->screen();
    return QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
}

QImage XcbScreenGrabber::grab(const QRect& rect, bool includeCursor, QDeadlineTimer deadline)
{
    const QRect visible = rect.intersected(rootGeometry());
    if (visible.isEmpty())
        return {};
    if (!rootHas32BitPixels(xcb_get_setup(m_connection->get()), m_connection->screen()->root_depth)) {
        KLOG_ERROR(kCategory, QStringLiteral("Unsupported root window pixel format"));
        return {};
    }

    QImage image;
    {
        QMutexLocker locker(&m_mutex);
        if (m_shmAvailable)
            image = grabShared(m_connection->root(), visible, false, deadline);
        if (image.isNull() && !deadline.hasExpired())
            image = grabPlain(m_connection->root(), visible, false, deadline);
    }
    if (!image.isNull() && visible != rect)
        image = placedOn(rect, image, visible);
    if (!image.isNull() && includeCursor)
        drawCursor(image, rect, deadline);
    if (deadline.hasExpired()) {
        KLOG_WARN(kCategory, QStringLiteral("Screen grab of %1x%2 timed out").arg(visible.width()).arg(visible.height()));
        return {};
    }
    return image;
}

QImage XcbScreenGrabber::grabStill(const QRect& rect, QDeadlineTimer deadline)
{
    if (!rect.isEmpty() && rootGeometry().contains(rect)
        && rootHas32BitPixels(xcb_get_setup(m_connection->get()), m_connection->screen()->root_depth)) {
        QMutexLocker locker(&m_mutex);
        const QImage image = m_shmAvailable ? grabSharedStill(rect, deadline) : QImage();
        if (!image.isNull())
            return image;
    }
    return deadline.hasExpired() ? QImage() : grab(rect, false, deadline);
}

QImage XcbScreenGrabber::grabDrawable(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline)
{
    if (rect.isEmpty() || !m_connection || !m_connection->isValid())
        return {};
    QMutexLocker locker(&m_mutex);
    // A drawable that the shared read refuses is gone or too small: GetImage would refuse it too.
    const QImage image = m_shmAvailable ? grabShared(drawable, rect, hasAlpha, deadline) : grabPlain(drawable, rect, hasAlpha, deadline);
    return deadline.hasExpired() ? QImage() : image;
}

QImage XcbScreenGrabber::grabShared(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline)
{
    const size_t rowBytes = size_t(rect.width()) * 4;
    const int bandRows = int(qBound<size_t>(1, kBandBytes / rowBytes, size_t(rect.height())));
    const int bands = (rect.height() + bandRows - 1) / bandRows;
    const int segments = qMin(bands, 2);
    for (int i = 0; i < segments; ++i) {
        if (!ensureSegment(&m_segments[i], rowBytes * bandRows, deadline))
            return {};
    }
    QImage image = XcbImage::allocateFrame(rect.width(), rect.height());
    if (image.isNull())
        return image;
    const auto bandRect = [&](int band) {
        return QRect(rect.x(), rect.y() + band * bandRows, rect.width(), qMin(bandRows, rect.height() - band * bandRows));
    };
    xcb_shm_get_image_cookie_t pending[2];
    for (int i = 0; i < segments; ++i)
        pending[i] = requestBand(drawable, bandRect(i), m_segments[i]);
    xcb_connection_t* c = m_connection->get();
    for (int band = 0; band < bands; ++band) {
        const int slot = band % 2;
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_shm_get_image_reply_t> reply =
            XcbWait::reply<xcb_shm_get_image_reply_t>(c, pending[slot], deadline, &error);
        if (!reply) {
            if (band + 1 < bands)
                xcb_discard_reply(c, pending[1 - slot].sequence);
            if (deadline.hasExpired()) {
                // The server may still write these bands into the segments later; the next grab takes new ones.
                releaseSegments();
            } else if (drawable == m_connection->root()) {
                KLOG_WARN(kCategory, QStringLiteral("Shared-memory grab failed (error %1), falling back to GetImage")
                                         .arg(error ? error->error_code : 0));
            }
            std::free(error);
            return {};
        }
        // The server writes the next band into the other segment meanwhile.
        const QRect current = bandRect(band);
        XcbImage::copyZPixmapRows(static_cast<const uchar*>(m_segments[slot].address), rect.width() * 4, current.height(),
                                  hasAlpha, &image, current.y() - rect.y());
        if (band + 2 < bands)
            pending[slot] = requestBand(drawable, bandRect(band + 2), m_segments[slot]);
    }
    return image;
}

void XcbScreenGrabber::prepareStill(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    const QRect rect = std::exchange(m_stillToPrepare, QRect());
    if (rect.isEmpty() || !m_shmAvailable || (m_still && m_still->size == rect.size()))
        return;
    if (ensureStillSegment(rect.size(), deadline))
        updateStillSegment(rect, deadline);
}

void XcbScreenGrabber::refreshStill(QDeadlineTimer deadline)
{
    QMutexLocker locker(&m_mutex);
    if (m_still && m_still->current && !m_still->holdsAnImage())
        updateStillSegment(m_still->rect, deadline);
}

void XcbScreenGrabber::stillOverdrawn(const QRegion& region)
{
    QMutexLocker locker(&m_mutex);
    if (m_still)
        m_still->stale += region;
}

QImage XcbScreenGrabber::grabSharedStill(const QRect& rect, QDeadlineTimer deadline)
{
    if (!m_still || m_still->size != rect.size()) {
        m_stillToPrepare = rect;
        return {};
    }
    if (m_still->holdsAnImage() || !updateStillSegment(rect, deadline))
        return {};
    m_still->holders.fetch_add(1, std::memory_order_relaxed);
    return QImage(static_cast<uchar*>(m_still->segment.address), rect.width(), rect.height(), rect.width() * 4,
                  QImage::Format_ARGB32_Premultiplied, &StillSegment::letGo, m_still);
}

// The segment made to hold the rectangle as the screen shows it now: only what was drawn to since, when
// it held the same rectangle and the damage was taken; else the whole of it, the damage forgotten first.
bool XcbScreenGrabber::updateStillSegment(const QRect& rect, QDeadlineTimer deadline)
{
    std::optional<QRegion> changed;
    if (m_still->current && m_still->rect == rect && m_rootDamage)
        changed = m_rootDamage->take(deadline);
    m_still->current = false;
    bool tracked = changed.has_value();
    if (changed) {
        *changed += m_still->stale;
    } else if (deadline.hasExpired()) {
        return false;
    } else {
        tracked = m_rootDamage && m_rootDamage->clear(deadline);
        changed = QRegion(rect);
    }
    if (!readIntoStillSegment(rect, changed->intersected(rect), deadline))
        return false;
    m_still->rect = rect;
    m_still->current = tracked;
    m_still->stale = QRegion();
    return true;
}

// The rows of the rectangle that the region touches made opaque in the still segment, each band while
// the server writes the next.
bool XcbScreenGrabber::readIntoStillSegment(const QRect& rect, const QRegion& region, QDeadlineTimer deadline)
{
    const size_t rowBytes = size_t(rect.width()) * 4;
    const int bandRows = int(qBound<size_t>(1, kStillBandBytes / rowBytes, size_t(rect.height())));
    // Bands of whole rows, so that the server writes each in place; the region's rectangles come sorted by top.
    QVarLengthArray<std::pair<int, int>, 64> bands; // first row and row count, from the rectangle's top
    int readTo = 0;
    for (const QRect& part : region) {
        int top = qMax(part.top() - rect.top(), readTo);
        const int bottom = part.bottom() + 1 - rect.top();
        for (; top < bottom; top += bandRows)
            bands.append({top, qMin(bandRows, bottom - top)});
        readTo = qMax(readTo, bottom);
    }
    xcb_connection_t* c = m_connection->get();
    QVarLengthArray<xcb_shm_get_image_cookie_t, 64> pending;
    for (const auto& [top, rows] : bands) {
        pending.append(xcb_shm_get_image(c, m_connection->root(), int16_t(rect.x()), int16_t(rect.y() + top),
                                         uint16_t(rect.width()), uint16_t(rows), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                         m_still->segment.id, uint32_t(top * rowBytes)));
    }
    auto* pixels = static_cast<uchar*>(m_still->segment.address);
    for (qsizetype band = 0; band < bands.size(); ++band) {
        xcb_generic_error_t* error = nullptr;
        const XcbReply<xcb_shm_get_image_reply_t> reply =
            XcbWait::reply<xcb_shm_get_image_reply_t>(c, pending[band], deadline, &error);
        if (!reply) {
            for (qsizetype later = band + 1; later < bands.size(); ++later)
                xcb_discard_reply(c, pending[later].sequence);
            if (deadline.hasExpired()) {
                // The server may still write these bands into the segment later; the next still takes a new one.
                releaseStillSegment();
            } else {
                KLOG_WARN(kCategory, QStringLiteral("Shared-memory still failed (error %1)")
                                         .arg(error ? error->error_code : 0));
            }
            std::free(error);
            return false;
        }
        // Depth-24 pixels have an undefined top byte: made opaque, as the image format wants them.
        const auto [top, rows] = bands[band];
        auto* words = reinterpret_cast<quint32*>(pixels + top * rowBytes);
        XcbImage::copyOpaque(words, words, size_t(rows) * size_t(rect.width()));
    }
    return true;
}

xcb_shm_get_image_cookie_t XcbScreenGrabber::requestBand(xcb_drawable_t drawable, const QRect& band, const Segment& segment)
{
    return xcb_shm_get_image(m_connection->get(), drawable, int16_t(band.x()), int16_t(band.y()), uint16_t(band.width()),
                             uint16_t(band.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, segment.id, 0);
}

QImage XcbScreenGrabber::grabPlain(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection->get();
    const xcb_get_image_cookie_t cookie =
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u);
    const XcbReply<xcb_get_image_reply_t> reply = XcbWait::reply<xcb_get_image_reply_t>(c, cookie, deadline);
    if (!reply && deadline.hasExpired())
        return {};
    if (!reply) {
        if (drawable != m_connection->root())
            return {};
        KLOG_ERROR(kCategory, QStringLiteral("Screen grab of %1x%2 failed").arg(rect.width()).arg(rect.height()));
        return {};
    }
    const int length = xcb_get_image_data_length(reply.get());
    return XcbImage::fromZPixmap(xcb_get_image_data(reply.get()), rect.width(), rect.height(), length / rect.height(), hasAlpha);
}

bool XcbScreenGrabber::ensureSegment(Segment* segment, size_t bytes, QDeadlineTimer deadline)
{
    if (segment->address && segment->size >= bytes)
        return true;
    releaseSegment(segment);
    // IPC_PRIVATE with owner-only rights; the id is removed at once so the segment dies with us.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return false;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return false;
    }
    xcb_connection_t* c = m_connection->get();
    const xcb_shm_seg_t attached = xcb_generate_id(c);
    const XcbReply<xcb_generic_error_t> error = XcbWait::check(c, xcb_shm_attach_checked(c, attached, uint32_t(id), 0), deadline);
    shmctl(id, IPC_RMID, nullptr);
    if (!error && deadline.hasExpired()) {
        // The attach may still happen; detaching then is harmless, and the removed id frees the memory.
        xcb_shm_detach(c, attached);
        xcb_flush(c);
        shmdt(address);
        return false;
    }
    if (error) {
        shmdt(address);
        m_shmAvailable = false;
        KLOG_WARN(kCategory, QStringLiteral("The X server cannot attach shared memory; using GetImage"));
        return false;
    }
    *segment = Segment{attached, address, bytes};
    return true;
}

void XcbScreenGrabber::releaseSegment(Segment* segment)
{
    if (!segment->address)
        return;
    xcb_shm_detach(m_connection->get(), segment->id);
    xcb_flush(m_connection->get());
    shmdt(segment->address);
    *segment = Segment();
}

void XcbScreenGrabber::releaseSegments()
{
    for (Segment& segment : m_segments)
        releaseSegment(&segment);
}

bool XcbScreenGrabber::ensureStillSegment(const QSize& size, QDeadlineTimer deadline)
{
    if (m_still && m_still->size == size)
        return true;
    releaseStillSegment();
    Segment segment;
    if (!ensureSegment(&segment, size_t(size.width()) * size_t(size.height()) * 4, deadline))
        return false;
    m_still = new StillSegment{segment, size};
    return true;
}

// The server lets go at once; the memory stays mapped while an image lies over it.
void XcbScreenGrabber::releaseStillSegment()
{
    if (!m_still)
        return;
    xcb_shm_detach(m_connection->get(), m_still->segment.id);
    xcb_flush(m_connection->get());
    StillSegment::letGo(std::exchange(m_still, nullptr));
}

QRect XcbScreenGrabber::drawCursor(QImage& image, const QRect& rect, QDeadlineTimer deadline)
{
    if (!m_xfixesAvailable)
        return {};
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_xfixes_get_cursor_image_reply_t> reply =
        XcbWait::reply<xcb_xfixes_get_cursor_image_reply_t>(c, xcb_xfixes_get_cursor_image(c), deadline);
    if (!reply || reply->width == 0 || reply->height == 0)
        return {};
    // XFixes hands out premultiplied ARGB words, the layout of Format_ARGB32_Premultiplied.
    const QImage cursor(reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(reply.get())),
                        reply->width, reply->height, reply->width * 4, QImage::Format_ARGB32_Premultiplied);
    const QPoint topLeft(reply->x - reply->xhot - rect.x(), reply->y - reply->yhot - rect.y());
    QPainter painter(&image);
    painter.drawImage(topLeft, cursor);
    return QRect(topLeft + rect.topLeft(), cursor.size()).intersected(rect);
}
