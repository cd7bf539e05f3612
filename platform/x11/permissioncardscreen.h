#pragma once

#include "x11/permissioncardlayout.h"

#include <QRectF>

class QScreen;

// The card's screen geometry in y-up screen coordinates: y = 0 is the bottom edge of the first
// screen, and window-list rectangles (y down) flip into it.

// Flips between Qt's global coordinates and y-up ones over the first screen's height (0 without
// screens). Flipping twice gives the rectangle back.
QRectF flipToScreenCoordinates(const QRectF& rect);
// A screen's whole area and the part that panels and docks leave free, both y-up.
QRectF screenFrame(const QScreen* screen);
QRectF visibleFrame(const QScreen* screen);
// The first screen holding the rectangle's centre, else the first it overlaps, else the primary
// screen; null only without screens. The rectangle is y-up.
QScreen* screenForRect(const QRectF& rect);
// The card's rectangle (y-up) beside a window whose bounds come from the window list (y down).
QRectF cardFrameForWindow(const PermissionCardLayout& layout, const QRectF& windowBounds);
