#include "x11/xcbwindowcapture.h"

#include "x11/xcbconnection.h"
#include "x11/xcbimage.h"
#include "x11/xcbwait.h"
#include "x11/xcbwindowlist.h"
#include "logger.h"

#include <QPainter>

#include <xcb/composite.h>

namespace {

const QString kCategory = QStringLiteral("XcbWindowCapture");

}

XcbWindowCapture::XcbWindowCapture(XcbConnection* connection)
    : m_connection(connection)
{
    if (!m_connection || !m_connection->isValid())
        return;
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_composite_query_version_reply_t> version(
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 2), nullptr));
    if (!version) {
        KLOG_WARN(kCategory, QStringLiteral("The X server has no Composite extension; window capture is unavailable"));
        return;
    }
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_composite_redirect_subwindows_checked(c, m_connection->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC));
    if (error) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot redirect top-level windows (error %1)").arg(error->error_code));
        std::free(error);
        return;
    }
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

QImage XcbWindowCapture::capturePart(xcb_window_t frame, const QRect& part, QDeadlineTimer deadline)
{
    if (!m_available)
        return {};
    xcb_connection_t* c = m_connection->get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    // Unless the server refused to name it, the pixmap is freed, also after a time-out: the server
    // then handles the late naming before the free.
    const XcbReply<xcb_generic_error_t> error =
        XcbWait::check(c, xcb_composite_name_window_pixmap_checked(c, frame, pixmap), deadline);
    QImage image;
    if (!error && !deadline.hasExpired()) {
        const XcbReply<xcb_get_geometry_reply_t> geometry =
            XcbWait::reply<xcb_get_geometry_reply_t>(c, xcb_get_geometry(c, pixmap), deadline);
        if (geometry && geometry->width > 0 && geometry->height > 0) {
            const QRect whole(0, 0, geometry->width, geometry->height);
            const QRect wanted = part.isNull() ? whole : part.intersected(whole);
            if (!wanted.isEmpty())
                image = pixmapImage(pixmap, wanted, geometry->depth == 32, deadline);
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
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::black);
    QPainter painter(&image);
    const xcb_pixmap_t background = backgroundPixmap(deadline);
    if (background != XCB_PIXMAP_NONE)
        painter.drawImage(0, 0, pixmapImage(background, rect, false, deadline));
    if (m_available) {
        for (const XcbStackedFrame& frame : frames) {
            const QRect visible = frame.bounds.intersected(rect);
            if (deadline.hasExpired())
                break;
            if (visible.isEmpty())
                continue;
            painter.drawImage(visible.topLeft() - rect.topLeft(),
                              capturePart(frame.frame, visible.translated(-frame.bounds.topLeft()), deadline));
        }
    }
    painter.end();
    return deadline.hasExpired() ? QImage() : image;
}

bool XcbWindowCapture::hasBackground(QDeadlineTimer deadline)
{
    return backgroundPixmap(deadline) != XCB_PIXMAP_NONE;
}

xcb_pixmap_t XcbWindowCapture::backgroundPixmap(QDeadlineTimer deadline)
{
    const QByteArray id =
        m_connection->property(m_connection->root(), m_connection->atom("_XROOTPMAP_ID", deadline), XCB_ATOM_PIXMAP, deadline);
    return id.size() == sizeof(xcb_pixmap_t) ? *reinterpret_cast<const xcb_pixmap_t*>(id.constData()) : xcb_pixmap_t(XCB_PIXMAP_NONE);
}

QImage XcbWindowCapture::pixmapImage(xcb_drawable_t drawable, const QRect& rect, bool hasAlpha, QDeadlineTimer deadline)
{
    xcb_connection_t* c = m_connection->get();
    const XcbReply<xcb_get_image_reply_t> reply = XcbWait::reply<xcb_get_image_reply_t>(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                      uint16_t(rect.height()), ~0u),
        deadline);
    if (!reply)
        return {};
    const int bytesPerLine = xcb_get_image_data_length(reply.get()) / rect.height();
    return XcbImage::fromZPixmap(xcb_get_image_data(reply.get()), rect.width(), rect.height(), bytesPerLine, hasAlpha);
}
