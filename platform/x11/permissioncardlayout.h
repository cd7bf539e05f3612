#pragma once

#include <QRectF>
#include <QSizeF>

// The geometry of the permission card, in screen coordinates with y pointing up (as the card's
// placement rules are written): the card sits beside the system settings window it explains.
struct PermissionCardLayout
{
    static constexpr double kCardHeight = 95.0;
    static constexpr double kPanelMargin = 48.0;

    double rowWidth = 320.0; // the width of the draggable application row

    // The row fills the settings window's list column, within 320 to 640 points.
    static PermissionCardLayout forSettingsWidth(double settingsWidth);
    QSizeF cardSize() const { return {rowWidth + 64.0, kCardHeight}; }
};

// The card's rectangle next to a window, all inside the visible frame where possible: below it,
// inside its lower part, right of it, left of it, or clamped below it as the last resort.
QRectF placeCard(const QRectF& window, const QRectF& visibleFrame, double rowWidth);
// A top-left-origin rectangle in y-up coordinates of a screen area `screenHeight` tall.
QRectF flipToScreenCoordinates(const QRectF& rect, double screenHeight);
// The panel around a card: room for the card's shadow on every side.
QRectF panelFrameForCard(const QRectF& card);
