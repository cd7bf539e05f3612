/*
 * Reads windows from the pixmaps Composite keeps for redirected top-level windows, and builds from
 * them either the image of one window or a rectangle of the desktop. The constructor starts the
 * redirection the other methods depend on, and the destructor ends it. Composing looks for a frame
 * that hides the whole rectangle, starts from its pixels and paints the higher frames over it;
 * without one it starts from the background. One deadline is handed down through all the nested
 * calls, so it limits the operation as a whole. The remembered desktop is shared between threads
 * and guarded by a mutex.
 */
#include "x11/xcbwindowcapture.h"

#include "x11/xcbconnection.h"
#include "x11/xcbimage.h"
#include "x11/xcbscreengrabber.h"
#include "x11/xcbwait.h"
#include "x11/xcbwindowlist.h"
#include "logger.h"

#include <QPainter>

#include <xcb/composite.h>
#include <xcb/shape.h>

namespace {

const QString kCategory = QStringLiteral("XcbWindowCapture");
const QString kNoAnswer = QStringLiteral("The X server did not answer in time; window capture is unavailable");

// Makes every pixel of the image outside the region transparent.
void clearOutside(QImage* image, const QRegion& region)
{
    // Without an alpha channel the cleared pixels would turn out black instead of transparent.
    if (!image->hasAlphaChannel())
        *image = std::move(*image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(image);
    // Clear mode sets colour and alpha to zero; in the default mode, filling with a transparent
    // colour would change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    // The clip is the complement of the region: for a 100x100 image and a region of its top 80
    // rows, the bottom 20 rows are wiped.
    painter.setClipRegion(QRegion(image->rect()) - region);
    painter.fillRect(image->rect(), Qt::transparent);
}

}

XcbWindowCapture::XcbWindowCapture(XcbConnection* connection, XcbScreenGrabber* reader)
    : m_connection(connection)
    , m_reader(reader)
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t* c = m_connection->get();
    // One deadline for the whole setup, so the requests below share these two seconds rather than
    // getting them each.
    const QDeadlineTimer deadline(kSetupTimeoutMs);
    // A client has to announce its Composite version before it uses the extension; 0.2 is the
    // first that can name window pixmaps, which capturePart needs.
    const XcbReply<xcb_composite_query_version_reply_t> version = XcbWait::extension(c, &xcb_composite_id, deadline)
        ? XcbWait::reply<xcb_composite_query_version_reply_t>(c, xcb_composite_query_version(c, 0, 2), deadline)
        : nullptr;
    if (!version) {
        KLOG_WARN(kCategory, deadline.hasExpired() ? kNoAnswer
                                                   : QStringLiteral("The X server has no Composite extension; window capture is unavailable"));
        return;
    }
    // Several clients may redirect automatically at the same time, so this does not collide with a
    // compositing manager, which redirects manually.
    const xcb_void_cookie_t redirect =
        xcb_composite_redirect_subwindows_checked(c, m_connection->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    if (const XcbReply<xcb_generic_error_t> error = XcbWait::check(c, redirect, deadline)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot redirect top-level windows (error %1)").arg(error->error_code));
        return;
    }
    // The check gives null for success and for a time-out alike, so only a deadline still running
    // proves that the redirect went through.
    if (deadline.hasExpired()) {
        KLOG_WARN(kCategory, kNoAnswer);
        return;
    }
    // Shape is optional: without it, windows count as plain rectangles and capture still works.
    m_shapeAvailable = XcbWait::extension(c, &xcb_shape_id, deadline) != nullptr;
    m_available = true;
}

XcbWindowCapture::~XcbWindowCapture()
{
    if (!m_available)
        return;
    xcb_composite_unredirect_subwindows(m_connection->get(), m_connection->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_flush(m_connection->get());
}

QImage XcbWindowCapture::capture(xcb_window_t frame, QDeadlineTimer deadline)
{
    return capturePart(frame, QRect(), deadline);
}

// The part is in pixels of the frame's pixmap, counted from the outer corner of its border; a null
// rectangle asks for all of it. A part that sticks out is cut, so the image can be smaller than
// asked for.
QImage XcbWindowCapture::capturePart(xcb_window_t frame, const QRect& part, QDeadlineTimer deadline)
{
    if (!m_available)
        return {};
    xcb_connection_t* c = m_connection->get();
    // The server gives a window a new pixmap when it is resized or mapped again, so the name is
    // taken afresh for each capture.
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // Unless the server refused to name it, the pixmap is freed, also after a time-out: the server
    // then handles the late naming before the free.
    const XcbReply<xcb_generic_error_t> error =
        XcbWait::check(c, xcb_composite_name_window_pixmap_checked(c, frame, pixmap), deadline);
    QImage image;
    if (!error && !deadline.hasExpired()) {
        // The pixmap is measured, not the window: its size includes the border and stays fixed
        // even if the window is resized meanwhile.
        const XcbReply<xcb_get_geometry_reply_t> geometry =
            XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, pixmap), deadline);
        if (geometry && geometry->width > 0 && geometry->height > 0) {
            const QRect whole(0, 0, geometry->width, geometry->height);
            // For an 800x600 pixmap, a part of 200x200 at (700, 500) shrinks to 100x100 at the
            // same corner.
            const QRect wanted = part.isNull() ? whole : part.intersected(whole);
            if (!wanted.isEmpty())
                image = pixmapImage(pixmap, wanted, geometry->depth == 32, deadline);
            // The shape is in pixmap pixels while the image starts at the wanted corner: with that
            // corner at (50, 20), a shape rectangle at (60, 30) moves to (10, 10).
            if (const std::optional<QRegion> shape = boundingShape(frame, deadline); shape && !image.isNull())
                clearOutside(&image, shape->translated(-wanted.topLeft()));
        }
    }
    if (!error) {
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
    }
    return image;
}

QImage XcbWindowCapture::compose(const QRect& rect, const QList<XcbStackedFrame>& frames, QDeadlineTimer deadline)
{
    // Painting starts at the topmost frame that hides the whole rectangle: nothing below it shows.
    const qsizetype first = coveringFrame(rect, frames, deadline);
    QImage image;
    if (first >= 0)
        image = capturePart(frames[first].frame, rect.translated(-frames[first].bounds.topLeft()), deadline);
    // A size mismatch means no covering frame was found, or its capture failed or was cut because
    // the window changed. Everything is then painted from the bottom over black.
    if (image.size() != rect.size()) {
        image = QImage(rect.size(), QImage::Format_ARGB32_Premultiplied);
        if (image.isNull())
            return image;
        image.fill(Qt::black);
        paintFrames(&image, rect, frames, 0, deadline);
    } else {
        paintFrames(&image, rect, frames, first + 1, deadline);
    }
    // When time runs out, some frames may be missing from the image, so it is dropped whole.
    return deadline.hasExpired() ? QImage() : image;
}

qsizetype XcbWindowCapture::coveringFrame(const QRect& rect, const QList<XcbStackedFrame>& frames, QDeadlineTimer deadline)
{
    if (!m_available)
        return -1;
    // The shape is asked for last because it takes a round trip. A time-out here can make a shaped
    // frame look whole, but compose then discards the result anyway.
    for (qsizetype i = frames.size() - 1; i >= 0; --i) {
        const XcbStackedFrame& frame = frames[i];
        if (frame.opaque && frame.bounds.contains(rect) && !boundingShape(frame.frame, deadline))
            return i;
    }
    return -1;
}

// Paints the background (from the bottom only) and the frames from the given one up over the image of
// the rectangle.
void XcbWindowCapture::paintFrames(QImage* image, const QRect& rect, const QList<XcbStackedFrame>& frames, qsizetype from,
                                   QDeadlineTimer deadline)
{
    QPainter painter(image);
    // Zero means nothing is painted yet; when a covering frame is the base, compose passes at
    // least 1 and the background is skipped.
    if (from == 0) {
        const xcb_pixmap_t background = backgroundPixmap(deadline);
        if (background != XCB_PIXMAP_NONE)
            painter.drawImage(0, 0, pixmapImage(background, rect, false, deadline));
        else
            paintRememberedDesktop(painter, rect);
    }
    if (!m_available)
        return;
    for (qsizetype i = from; i < frames.size() && !deadline.hasExpired(); ++i) {
        const XcbStackedFrame& frame = frames[i];
        const QRect visible = frame.bounds.intersected(rect);
        if (visible.isEmpty())
            continue;
        // The pixmap part is found by subtracting the frame's corner, the place in the image by
        // subtracting the rectangle's. A frame that vanished gives a null image, which paints
        // nothing, and transparent pixels let the frames below show.
        painter.drawImage(visible.topLeft() - rect.topLeft(),
                          capturePart(frame.frame, visible.translated(-frame.bounds.topLeft()), deadline));
    }
}

QRegion XcbWindowCapture::shownRegion(const XcbStackedFrame& frame, QDeadlineTimer deadline)
{
    const std::optional<QRegion> shape = boundingShape(frame.frame, deadline);
    // A bounding shape may reach beyond the window, where nothing is drawn, hence the cut to the
    // bounds.
    return shape ? shape->translated(frame.bounds.topLeft()).intersected(frame.bounds) : QRegion(frame.bounds);
}

// The region a shaped window covers, in the pixels of its pixmap (border included); none for a window
// without a bounding shape.
std::optional<QRegion> XcbWindowCapture::boundingShape(xcb_window_t window, QDeadlineTimer deadline)
{
    if (!m_shapeAvailable)
        return std::nullopt;
    xcb_connection_t* c = m_connection->get();
    // All three go out at once: grabs ask this for each excluded window, stream frames included.
    const xcb_shape_query_extents_cookie_t extentsCookie = xcb_shape_query_extents(c, window);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, window);
    const xcb_shape_get_rectangles_cookie_t rectanglesCookie =
        xcb_shape_get_rectangles(c, window, XCB_SHAPE_SK_BOUNDING);
    const XcbReply<xcb_shape_query_extents_reply_t> extents =
        XcbWait::reply<xcb_shape_query_extents_reply_t>(c, extentsCookie, deadline);
    const XcbReply<xcb_get_geometry_reply_t> geometry =
        XcbWait::reply<xcb_get_geometry_reply_t>(c, geometryCookie, deadline);
    const XcbReply<xcb_shape_get_rectangles_reply_t> rectangles =
        XcbWait::reply<xcb_shape_get_rectangles_reply_t>(c, rectanglesCookie, deadline);
    // An error or a late reply also counts as unshaped, so callers then take the window as a full
    // rectangle.
    if (!extents || !extents->bounding_shaped || !geometry || !rectangles)
        return std::nullopt;
    // Shapes are relative to the window's inside; its pixmap starts at the outer edge of the border.
    QRegion region;
    const xcb_rectangle_t* parts = xcb_shape_get_rectangles_rectangles(rectangles.get());
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(rectangles.get()); ++i)
        region += QRect(parts[i].x, parts[i].y, parts[i].width, parts[i].height);
    // With a border of 2, a shape rectangle at (0, 0) ends up at (2, 2) in the pixmap.
    return region.translated(geometry->border_width, geometry->border_width);
}

void XcbWindowCapture::rememberDesktop(const QImage& rootImage, const QRect& rect, const QRegion& uncovered)
{
    // Image, rectangle and region change under one lock, so a composer cannot pair the image of
    // one grab with the region of another.
    QMutexLocker locker(&m_desktopMutex);
    m_desktopImage = rootImage;
    m_desktopRect = rootImage.isNull() ? QRect() : rect;
    m_desktopRegion = rootImage.isNull() ? QRegion() : uncovered.intersected(rect);
}

void XcbWindowCapture::paintRememberedDesktop(QPainter& painter, const QRect& rect)
{
    QMutexLocker locker(&m_desktopMutex);
    const QRegion shown = m_desktopRegion.intersected(rect);
    if (shown.isEmpty())
        return;
    // The clip limits painting to where the desktop was bare, and restoring keeps it from
    // affecting the frames painted next. For a grab from (0, 0) and a rectangle at (300, 200), the
    // image is drawn at (-300, -200).
    painter.save();
    painter.setClipRegion(shown.translated(-rect.topLeft()));
    painter.drawImage(m_desktopRect.topLeft() - rect.topLeft(), m_desktopImage);
    painter.restore();
}

bool XcbWindowCapture::hasBackground(QDeadlineTimer deadline)
{
    return backgroundPixmap(deadline) != XCB_PIXMAP_NONE;
}

xcb_pixmap_t XcbWindowCapture::backgroundPixmap(QDeadlineTimer deadline)
{
    const QByteArray id =
        m_connection->property(m_connection->root(), m_connection->atom("_XROOTPMAP_ID", deadline), XCB_ATOM_PIXMAP, deadline);
    // Only a value of exactly one pixmap id is read; an absent property has size 0 and counts as
    // no background.
    return id.size() == sizeof(xcb_pixmap_t) ? *reinterpret_cast<const xcb_pixmap_t*>(id.constData()) : xcb_pixmap_t(XCB_PIXMAP_NONE);
}

QImage XcbWindowCapture::pixmapImage(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline)
{
    if (m_reader)
        return m_reader->grabDrawable(drawable, rect, hasAlpha, deadline);
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_get_image_reply_t> reply = XcbWait::reply<xcb_get_image_reply_t>(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                      uint16_t(rect.height()), ~0u),
        deadline);
    if (!reply)
        return {};
    // Rows may be padded, so the stride comes from the data itself: 240000 bytes for 200 rows make
    // 1200 bytes per row.
    const int bytesPerLine = xcb_get_image_data_length(reply.get()) / rect.height();
    return XcbImage::fromZPixmap(xcb_get_image_data(reply.get()), rect.width(), rect.height(), bytesPerLine, hasAlpha);
}
