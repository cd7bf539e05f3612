#include "x11/permissioncardlayout.h"

#include <algorithm>

namespace {

// min(upper, max(lower, value)): the upper end wins when the range is empty.
double clampTo(double value, double lower, double upper)
{
    return std::min(upper, std::max(lower, value));
}

}

PermissionCardLayout PermissionCardLayout::forSettingsWidth(double settingsWidth)
{
    // The settings window's sidebar and margins take 252 + 20 points of its width.
    return {clampTo(settingsWidth - 252.0 - 20.0, 320.0, 640.0)};
}

QRectF placeCard(const QRectF& window, const QRectF& visibleFrame, double rowWidth)
{
    const double cw = rowWidth + 64.0;
    const double ch = PermissionCardLayout::kCardHeight;
    const double wx = window.x(), wy = window.y(), ww = window.width(), wh = window.height();
    const double vx = visibleFrame.x(), vy = visibleFrame.y(), vw = visibleFrame.width(), vh = visibleFrame.height();
    const auto fits = [&](const QRectF& card) { return visibleFrame.contains(card); };
    // The row starts 52 points into the card: 252 points from the window's left edge, or
    // right-aligned 8 points inside a narrow window.
    const double xb = std::min(wx + ww - 8.0 - cw, wx + 200.0);
    const double x1 = clampTo(xb, vx + 8.0, vx + vw - 8.0 - cw);
    const double ys = clampTo(wy, vy + 8.0, vy + vh - ch - 8.0);

    const QRectF below(x1, wy - 10.0 - ch, cw, ch);
    if (fits(below))
        return below;
    const QRectF inside(xb, std::max(vy + 8.0, wy + 20.0), cw, ch);
    if (xb >= wx && inside.y() + ch <= wy + 0.3 * wh && fits(inside))
        return inside;
    const QRectF right(wx + ww + 10.0, ys, cw, ch);
    if (fits(right))
        return right;
    const QRectF left(wx - 10.0 - cw, ys, cw, ch);
    if (fits(left))
        return left;
    return QRectF(clampTo(x1, vx + 8.0, vx + vw - 8.0 - cw), clampTo(wy - 105.0, vy + 8.0, vy + vh - ch - 8.0), cw, ch);
}

QRectF flipToScreenCoordinates(const QRectF& rect, double screenHeight)
{
    return QRectF(rect.x(), screenHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF panelFrameForCard(const QRectF& card)
{
    const double margin = PermissionCardLayout::kPanelMargin;
    return card.adjusted(-margin, -margin, margin, margin);
}
