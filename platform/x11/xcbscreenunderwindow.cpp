/*
 * Copies the part of the screen under a window into the window's own Composite pixmap by a Render
 * request, so the pixels stay in the server. The round trips come first: extension data, window
 * attributes, geometry and picture formats decide whether the copy applies at all. After that, ids
 * are generated and drawing requests are queued without waiting for any answer. A true result
 * therefore means the requests were queued, not that the server carried them out.
 */
#include "x11/xcbscreenunderwindow.h"

#include "x11/xcbconnection.h"

#include <xcb/composite.h>
#include <xcb/render.h>

namespace {

// The picture format of a visual of the screen; 0 when Render has none for it.
xcb_render_pictformat_t formatOfVisual(const xcb_render_query_pict_formats_reply_t* formats, xcb_visualid_t visual)
{
    // The reply nests visuals in depths in screens, each of variable length, so the iterators have
    // to step through it. Visual ids are unique in the server, so the first match settles it.
    for (auto screens = xcb_render_query_pict_formats_screens_iterator(formats); screens.rem;
         xcb_render_pictscreen_next(&screens)) {
        for (auto depths = xcb_render_pictscreen_depths_iterator(screens.data); depths.rem;
             xcb_render_pictdepth_next(&depths)) {
            for (auto visuals = xcb_render_pictdepth_visuals_iterator(depths.data); visuals.rem;
                 xcb_render_pictvisual_next(&visuals)) {
                if (visuals.data->visual == visual)
                    return visuals.data->format;
            }
        }
    }
    return 0;
}

}

bool XcbScreenUnderWindow::fill(xcb_connection_t* connection, xcb_window_t window, const QRect& rootRect)
{
    if (connection == nullptr || rootRect.isEmpty())
        return false;
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(connection, &xcb_composite_id);
    const xcb_query_extension_reply_t* render = xcb_get_extension_data(connection, &xcb_render_id);
    if (composite == nullptr || !composite->present || render == nullptr || !render->present)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    // Both requests go out before either reply is awaited, so the pair costs one round trip.
    const xcb_get_window_attributes_cookie_t attributesCookie = xcb_get_window_attributes(connection, window);
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(connection, window);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr));
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(connection, geometryCookie, nullptr));
    // With a root of depth 24, a window of depth 24 stops here and one of depth 32 goes on.
    if (!attributes || !geometry || geometry->depth == screen->root_depth)
        return false;
    // Asked once: the screen's formats do not change while the server runs.
    static const XcbReply<xcb_render_query_pict_formats_reply_t> formats(
        xcb_render_query_pict_formats_reply(connection, xcb_render_query_pict_formats(connection), nullptr));
    const xcb_render_pictformat_t rootFormat = formats ? formatOfVisual(formats.get(), screen->root_visual) : 0;
    const xcb_render_pictformat_t windowFormat = formats ? formatOfVisual(formats.get(), attributes->visual) : 0;
    if (rootFormat == 0 || windowFormat == 0)
        return false;

    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_composite_name_window_pixmap(connection, window, pixmap);
    const xcb_render_picture_t source = xcb_generate_id(connection);
    const xcb_render_picture_t target = xcb_generate_id(connection);
    // The screen as it shows, windows included; the window itself shows nothing yet.
    const uint32_t includeInferiors = XCB_SUBWINDOW_MODE_INCLUDE_INFERIORS;
    // By default a picture of the root leaves out the areas covered by child windows; including
    // inferiors makes the source deliver their pixels too.
    xcb_render_create_picture(connection, source, screen->root, rootFormat, XCB_RENDER_CP_SUBWINDOW_MODE,
                              &includeInferiors);
    xcb_render_create_picture(connection, target, pixmap, windowFormat, 0, nullptr);
    // SRC replaces the pixmap's pixels, alpha included, instead of blending with the old frame. A
    // rectangle at (100, 50) is read from there and written at (0, 0).
    xcb_render_composite(connection, XCB_RENDER_PICT_OP_SRC, source, XCB_NONE, target, int16_t(rootRect.x()),
                         int16_t(rootRect.y()), 0, 0, 0, 0, uint16_t(rootRect.width()), uint16_t(rootRect.height()));
    // The server works in request order, so the copy is done before these ids go away. Nothing is
    // flushed here.
    xcb_render_free_picture(connection, source);
    xcb_render_free_picture(connection, target);
    xcb_free_pixmap(connection, pixmap);
    return true;
}
