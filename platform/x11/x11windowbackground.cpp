/*
 * Turns a colour into the pixel format of a window's own visual and makes it the window's
 * background on the X server. set() asks the server which visual the window uses, finds its masks
 * and depth in the screen's list and has pixelOf() pack the channels. If a lookup fails, the
 * background stays as it was.
 */
#include "x11/x11windowbackground.h"

#include "x11/x11windowhints.h"
#include "x11/xcbconnection.h"

#include <QColor>
#include <QWindow>

#include <bit>

namespace {

// One channel, 0 to 1, scaled to the bits of its mask.
quint32 channelBits(qreal value, quint32 mask)
{
    if (mask == 0)
        return 0;
    // With mask 0xff00 the shift is 8 and the maximum 255, so 0.5 rounds to 128 and gives 0x8000.
    const int shift = std::countr_zero(mask);
    const quint32 maximum = mask >> shift;
    return (quint32(qRound(qBound<qreal>(0, value, 1) * maximum)) << shift) & mask;
}

// The depth is kept beside the type because X lists visuals under their depth. The type points
// into the connection's setup data and must not be freed.
struct Visual
{
    const xcb_visualtype_t* type = nullptr;
    int depth = 0;
};

Visual findVisual(const xcb_screen_t* screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem > 0; xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem > 0; xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == id)
                return {visuals.data, depths.data->depth};
        }
    }
    return {};
}

} // namespace

quint32 X11WindowBackground::pixelOf(const QColor& color, quint32 redMask, quint32 greenMask, quint32 blueMask,
                                     int depth)
{
    const QColor rgb = color.toRgb();
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. With 8-bit RGB masks,
    // depth 32 leaves 0xff000000 as the rest and depth 24 leaves nothing.
    const quint32 depthBits = depth >= 32 ? 0xffffffffu : (quint32(1) << depth) - 1;
    const quint32 rest = depthBits & ~(redMask | greenMask | blueMask);
    return channelBits(rgb.redF(), redMask) | channelBits(rgb.greenF(), greenMask) | channelBits(rgb.blueF(), blueMask)
           | rest;
}

void X11WindowBackground::set(QWindow* window, const QColor& color)
{
    const xcb_window_t native = X11WindowHints::nativeWindow(window);
    XcbConnection* x11 = X11WindowHints::connection();
    if (native == XCB_WINDOW_NONE || x11 == nullptr || x11->screen() == nullptr)
        return;
    xcb_connection_t* c = x11->get();
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, native), nullptr));
    if (!attributes)
        return;
    const Visual visual = findVisual(x11->screen(), attributes->visual);
    if (visual.type == nullptr || visual.type->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        return;
    const quint32 pixel = pixelOf(color, visual.type->red_mask, visual.type->green_mask, visual.type->blue_mask,
                                  visual.depth);
    xcb_change_window_attributes(c, native, XCB_CW_BACK_PIXEL, &pixel);
    // xcb buffers requests, so without the flush the new background could reach the server after
    // the window maps.
    xcb_flush(c);
}
