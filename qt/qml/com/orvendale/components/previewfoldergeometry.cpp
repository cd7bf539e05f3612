/*
 * Computes the placement of a folder and its cards, the areas that react to the pointer, and the
 * positions of windows around them. The methods keep no state and work from their arguments alone,
 * so they can be called in any order. Layouts are described for the unmirrored folder, and
 * mirroredSpan flips them for both zoneRect and reachableBounds. Angles are in degrees, and y
 * grows downward.
 */
#include "previewfoldergeometry.h"

#include <QJSEngine>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The folder's body ends 191 of the drawing's 216 units down.
constexpr double BodyBottomFraction = 191.0 / 216.0;
// No screen is tall enough for more cards.
constexpr int MaximumFanCount = 50;

double toRadians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

// Halves toward positive infinity, as the scripts round.
double rounded(double value)
{
    // -2.5 gives -2 here, where std::round would give -3.
    return std::floor(value + 0.5);
}

} // namespace

PreviewFolderGeometry* PreviewFolderGeometry::create(QQmlEngine*, QJSEngine*)
{
    static PreviewFolderGeometry* const instance = new PreviewFolderGeometry;
    // The same object is returned to every caller, so no engine may delete it.
    QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
    return instance;
}

double PreviewFolderGeometry::restingCardY(double chromeY, double folderHeight, double cardHeight) const
{
    // Centres the card on the folder's body. With chromeY 100, folderHeight 216 and cardHeight 91
    // the body is 191 high, its middle lies at 195.5 and the card's top at 195.5 - 45.5 = 150.
    return (2 * chromeY + rounded(BodyBottomFraction * folderHeight)) / 2 - cardHeight / 2;
}

int PreviewFolderGeometry::fittingCardCount(double screenHeight, double restingY, const QSizeF& card, double yStep,
                                            double rotationStep, double topMargin) const
{
    if (screenHeight <= 0 || yStep <= 0 || card.height() <= 0)
        return 1;
    // The resting card is counted without a check, so the result is at least 1. With restingY 300,
    // a yStep of 90, no rotation and a topMargin of 20, the tops are 210, 120, 30 and then -60, so
    // the count ends at 4.
    int count = 1;
    while (count < MaximumFanCount) {
        const double theta = toRadians(count * rotationStep);
        // Height of the upright box around the turned card. The card turns about its centre, so
        // half of this height is taken from the centre to find the top.
        const double boundingHeight = card.height() * std::abs(std::cos(theta))
                                      + card.width() * std::abs(std::sin(theta));
        const double rotatedTop = restingY - count * yStep + card.height() / 2 - boundingHeight / 2;
        if (rotatedTop < topMargin)
            break;
        ++count;
    }
    return count;
}

double PreviewFolderGeometry::fanOffset(int index, double linear, double quadratic) const
{
    // Index 3 with linear 10 and quadratic 2 gives 30 + 18 = 48. The cast makes the square a
    // floating-point product, which cannot overflow int.
    return index * linear + double(index) * index * quadratic;
}

double PreviewFolderGeometry::cardRotation(int index, bool fanned, bool mirrored, double rotationStep) const
{
    if (fanned)
        return (mirrored ? -index : index) * rotationStep;
    // An irregular tilt within 11 degrees either way that depends on the index alone, so a card
    // keeps its angle between calls. The first card lies straight.
    return index == 0 ? 0 : std::sin(index * 543.21 + 7.13) * 11;
}

double PreviewFolderGeometry::mirroredLeft(double left, double width, double folderWidth, bool mirrored) const
{
    return mirrored ? folderWidth - left - width : left;
}

QPointF PreviewFolderGeometry::mirroredSpan(double left, double right, double folderWidth, bool mirrored) const
{
    // The ends trade places so that x stays the smaller one: 10 to 40 in a folder 100 wide becomes
    // 60 to 90.
    return mirrored ? QPointF(folderWidth - right, folderWidth - left) : QPointF(left, right);
}

QRectF PreviewFolderGeometry::zoneRect(const QRectF& chrome, bool mirrored, double left, double right,
                                       double top) const
{
    const QPointF span = mirroredSpan(left, right, chrome.width(), mirrored);
    // left and right are relative to the chrome, while top is in the same coordinates as the
    // chrome itself; the zone reaches down to the chrome's bottom.
    return {chrome.x() + span.x(), top, span.y() - span.x(), chrome.bottom() - top};
}

bool PreviewFolderGeometry::zoneContains(const QRectF& zone, const QPointF& point) const
{
    // All four edges belong to the zone.
    return point.x() >= zone.x() && point.x() <= zone.x() + zone.width() && point.y() >= zone.y()
           && point.y() <= zone.y() + zone.height();
}

bool PreviewFolderGeometry::swungRectContains(const QRectF& rect, double rotation, const QPointF& point) const
{
    const QPointF centre = rect.center();
    // Turns the point back about the centre instead of turning the rectangle. QTransform applies
    // the last call first: centre to origin, rotate, move back. For centre (50, 50) and rotation
    // 90, the point (60, 50) is tested as (50, 40).
    const QPointF local = QTransform().translate(centre.x(), centre.y()).rotate(-rotation)
                              .translate(-centre.x(), -centre.y()).map(point);
    return zoneContains(rect, local);
}

QRectF PreviewFolderGeometry::inscribedRect(const QRectF& card, const QRectF& selection) const
{
    const double sourceAspect = selection.width() / selection.height();
    // The limiting side fills the card and the other is centred. In a 200 by 100 card, a 400 by
    // 100 selection becomes 200 by 50, set 25 down; a square one becomes 100 by 100, set 50 in.
    const bool wider = sourceAspect > card.width() / card.height();
    const double w = wider ? card.width() : card.height() * sourceAspect;
    const double h = wider ? card.width() / sourceAspect : card.height();
    return {card.x() + (card.width() - w) / 2, card.y() + (card.height() - h) / 2, w, h};
}

QSizeF PreviewFolderGeometry::servedImageSize(const QSizeF& captured, double longestSide) const
{
    // Capped at 1, so a small picture is not enlarged: 4000 by 3000 with a limit of 1000 becomes
    // 1000 by 750, while 300 by 200 stays.
    const double scale = std::min(1.0, longestSide / std::max(captured.width(), captured.height()));
    return {rounded(captured.width() * scale), rounded(captured.height() * scale)};
}

bool PreviewFolderGeometry::isPowerOfTwo(int side) const
{
    // 8 & 7 is 0, but 12 & 11 is 8. Zero would pass the bit test, hence the first check.
    return side > 0 && (side & (side - 1)) == 0;
}

QPointF PreviewFolderGeometry::anchoredAbove(const QPointF& anchor, const QSizeF& window, double margin,
                                             const QRectF& area, const QPointF& pointer) const
{
    // The margin surrounds the window's content, so it is the content's lower left corner that
    // meets the anchor. The outer max wins: a window wider than the area starts at the area's left
    // edge.
    const double x = std::max(area.x(), std::min(anchor.x() - margin, area.x() + area.width() - window.width()));
    double bottom = std::min(anchor.y() + margin, area.y() + area.height());
    const QRectF content(x + margin, bottom - window.height() + margin, window.width() - 2 * margin,
                         window.height() - 2 * margin);
    // Content that would cover the pointer is lifted until the window ends at the pointer, as far
    // as the area's top allows.
    if (content.contains(pointer))
        bottom = pointer.y();
    return {x, std::max(area.y(), bottom - window.height())};
}

QPointF PreviewFolderGeometry::centredIn(const QSizeF& window, const QRectF& area) const
{
    return {area.x() + rounded((area.width() - window.width()) / 2),
            area.y() + rounded((area.height() - window.height()) / 2)};
}

QRectF PreviewFolderGeometry::reachableBounds(const QRectF& chrome, bool mirrored, double cardWidth, double fanReach,
                                              double fanLift, double margin, const QSizeF& window) const
{
    const QPointF span = mirroredSpan(-margin, chrome.width() + cardWidth + fanReach + margin, chrome.width(),
                                      mirrored);
    // Cards reach out past the right side, or the left when mirrored. With the chrome at x 500 and
    // 100 wide, a card of 80, a reach of 120 and a margin of 10, the span is 490 to 810, or 290 to
    // 610 mirrored. Rounding outward keeps partly covered pixels inside.
    const double left = std::max(0.0, std::floor(chrome.x() + span.x()));
    const double top = std::max(0.0, std::floor(chrome.y() - fanLift - margin));
    const double right = std::min(window.width(), std::ceil(chrome.x() + span.y()));
    const double bottom = std::min(window.height(), std::ceil(chrome.bottom() + margin));
    // At least 1 by 1, even when the clipped span is empty or lies outside the window.
    return {left, top, std::max(1.0, right - left), std::max(1.0, bottom - top)};
}
