#include "x11/xcbimagecursor.h"

#include <xcb/render.h>

#include <cstdlib>
#include <memory>

namespace {

// The cross-hair of the standard cursor font.
constexpr uint16_t kCrosshairGlyph = 34;

struct FreeReply
{
    void operator()(void* reply) const { std::free(reply); }
};

// The server's 32-bit format with alpha, red, green and blue from the high byte down.
xcb_render_pictformat_t argbFormat(xcb_connection_t* connection)
{
    const std::unique_ptr<xcb_render_query_pict_formats_reply_t, FreeReply> reply(
        xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr));
    if (!reply)
        return XCB_NONE;
    for (auto it = xcb_render_query_pict_formats_formats_iterator(reply.get()); it.rem > 0;
         xcb_render_pictforminfo_next(&it)) {
        const xcb_render_pictforminfo_t& format = *it.data;
        const xcb_render_directformat_t& direct = format.direct;
        if (format.type == XCB_RENDER_PICT_TYPE_DIRECT && format.depth == 32 && direct.alpha_shift == 24
            && direct.alpha_mask == 0xff && direct.red_shift == 16 && direct.red_mask == 0xff
            && direct.green_shift == 8 && direct.green_mask == 0xff && direct.blue_shift == 0 && direct.blue_mask == 0xff)
            return format.id;
    }
    return XCB_NONE;
}

xcb_cursor_t fontCursor(xcb_connection_t* connection)
{
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, 6, "cursor");
    const xcb_cursor_t cursor = xcb_generate_id(connection);
    xcb_create_glyph_cursor(connection, cursor, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0, 0, 0xffff, 0xffff,
                            0xffff);
    xcb_close_font(connection, font);
    return cursor;
}

}

xcb_cursor_t XcbImageCursor::create(xcb_connection_t* connection, xcb_window_t root, const QImage& image, QPoint hotSpot)
{
    const xcb_render_pictformat_t format = argbFormat(connection);
    if (format == XCB_NONE || image.isNull())
        return fontCursor(connection);
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto width = uint16_t(argb.width());
    const auto height = uint16_t(argb.height());
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, 32, pixmap, root, width, height);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    xcb_create_gc(connection, gc, pixmap, 0, nullptr);
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, width, height, 0, 0, 0, 32,
                  uint32_t(argb.sizeInBytes()), argb.constBits());
    const xcb_render_picture_t picture = xcb_generate_id(connection);
    xcb_render_create_picture(connection, picture, pixmap, format, 0, nullptr);
    const xcb_cursor_t cursor = xcb_generate_id(connection);
    xcb_render_create_cursor(connection, cursor, picture, uint16_t(hotSpot.x()), uint16_t(hotSpot.y()));
    xcb_render_free_picture(connection, picture);
    xcb_free_gc(connection, gc);
    xcb_free_pixmap(connection, pixmap);
    return cursor;
}
