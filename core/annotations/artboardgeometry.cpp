/*
 * Turns handle drags, snaps, typed sizes and aspect locks into new crop, background and export
 * rects. No state is kept: a result depends on its arguments alone, so a gesture can be recomputed
 * from its starting rects at each step. A crop resize goes from perSideRect through snapped to
 * resizedCrop, which applies the ratio, the minimum, the limit and the background in that order; a
 * background resize goes from resizedBackground to constrainBackground. Ratios are measured on the
 * crop together with its chrome strip where a chrome height is passed. The QObject class at the
 * end only forwards to the namespace.
 */
#include "artboardgeometry.h"

#include "editortypes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ArtboardGeometry {

namespace {

using Source = EditorTypes::ResizeSource;

bool isOneOf(int handle, std::initializer_list<Source> sources)
{
    return std::any_of(sources.begin(), sources.end(), [handle](Source s) { return int(s) == handle; });
}

// A corner belongs to two sides, so NorthWest answers true here and in isTopSide, and callers can
// treat the axes independently. CropMove is left to the moves functions below.
bool isLeftSide(int handle)
{
    return isOneOf(handle, {Source::West, Source::NorthWest, Source::SouthWest});
}

bool isRightSide(int handle)
{
    return isOneOf(handle, {Source::East, Source::NorthEast, Source::SouthEast});
}

bool isTopSide(int handle)
{
    return isOneOf(handle, {Source::North, Source::NorthWest, Source::NorthEast});
}

bool isBottomSide(int handle)
{
    return isOneOf(handle, {Source::South, Source::SouthWest, Source::SouthEast});
}

// The test is strict and the list order decides, not the distance: for value 10, guides 13 and 11
// and threshold 5 the result is 13. A threshold of 0 finds nothing, even for a guide exactly on
// the value.
std::optional<double> firstGuideNear(double value, const QList<double>& guides, double threshold)
{
    for (double guide : guides) {
        if (std::abs(value - guide) < threshold)
            return guide;
    }
    return std::nullopt;
}

// Both sides scaled down to the limit at the ratio, the width first.
QSizeF fittedToLimit(QSizeF size, double ratio, const QSizeF& limit)
{
    // With ratio 2 and a limit of 100 x 40, a size of 400 x 200 becomes 100 x 50 here and 80 x 40
    // in the height step. The later step shrinks the width again, so both limits hold for a size
    // that came in at the ratio.
    if (size.width() > limit.width()) {
        size.setWidth(limit.width());
        size.setHeight(size.width() / ratio);
    }
    if (size.height() > limit.height()) {
        size.setHeight(limit.height());
        size.setWidth(size.height() * ratio);
    }
    return size;
}

bool exceedsLimit(const QSizeF& size, const QSizeF& limit)
{
    return size.width() > limit.width() || size.height() > limit.height();
}

// The crop at least 2 x 2, the edges opposite the handle kept.
QRectF atLeastMinimum(QRectF rect, const QRectF& original, bool left, bool top, double ratio)
{
    // A handle dragged past the opposite edge yields a negative width or height, which fails this
    // test too and is brought back to 2.
    if (rect.width() >= 2 && rect.height() >= 2)
        return rect;
    // Width first, then height, leaves both at 2 or more: at ratio 4 a width of 1 gives 2 x 0.5,
    // and the height step turns that into 8 x 2.
    if (ratio > 0) {
        if (rect.width() < 2) {
            rect.setWidth(2);
            rect.setHeight(2 / ratio);
        }
        if (rect.height() < 2) {
            rect.setHeight(2);
            rect.setWidth(2 * ratio);
        }
        // The kept edge is taken from the original, because the rect's own position has followed
        // the pointer. With an original at x 100 and 50 wide, a West drag to a width of 2 puts the
        // left edge at 148, so the right stays at 150.
        if (left)
            rect.moveLeft(original.x() + original.width() - rect.width());
        if (top)
            rect.moveTop(original.y() + original.height() - rect.height());
        return rect;
    }
    if (rect.width() < 2) {
        if (left)
            rect.moveLeft(original.x() + original.width() - 2);
        rect.setWidth(2);
    }
    if (rect.height() < 2) {
        if (top)
            rect.moveTop(original.y() + original.height() - 2);
        rect.setHeight(2);
    }
    return rect;
}

// The crop within the size limit, the edges opposite the handle kept.
QRectF withinLimit(QRectF rect, bool left, bool top, double ratio, const QSizeF& limit)
{
    if (ratio > 0) {
        if (!exceedsLimit(rect.size(), limit))
            return rect;
        const QSizeF fitted = fittedToLimit(rect.size(), ratio, limit);
        // The moves must come before setSize, since they find the edge that stays from the old
        // width and height. The free branch below keeps the same order for each axis.
        if (left)
            rect.moveLeft(rect.x() + rect.width() - fitted.width());
        if (top)
            rect.moveTop(rect.y() + rect.height() - fitted.height());
        rect.setSize(fitted);
        return rect;
    }
    if (rect.width() > limit.width()) {
        if (left)
            rect.moveLeft(rect.x() + rect.width() - limit.width());
        rect.setWidth(limit.width());
    }
    if (rect.height() > limit.height()) {
        if (top)
            rect.moveTop(rect.y() + rect.height() - limit.height());
        rect.setHeight(limit.height());
    }
    return rect;
}

// The crop with its padding within the limit and within the background; an axis that would not is held
// at the current crop, and a locked ratio holds the whole crop.
ArtboardFit withinBackground(QRectF rect, double ratio, const QSizeF& limit, const QRectF& crop,
                             const QRectF& background)
{
    // The padding is the total of both sides. It is added to the proposed crop to see how large a
    // background with unchanged padding would have to be.
    const double padW = background.width() - crop.width();
    const double padH = background.height() - crop.height();
    // An axis that exceeds goes back to the current crop, not to the nearest size that fits. With
    // a background of 800, a crop of 700 and a limit of 1000, a proposal of 850 passes the first
    // test at 950, fails the second and returns to 700.
    const bool wExceeds = rect.width() + padW > limit.width() || rect.width() > background.width();
    const bool hExceeds = rect.height() + padH > limit.height() || rect.height() > background.height();
    if (ratio > 0 && (wExceeds || hExceeds)) {
        rect = crop;
    } else {
        if (wExceeds) {
            rect.moveLeft(crop.x());
            rect.setWidth(crop.width());
        }
        if (hExceeds) {
            rect.moveTop(crop.y());
            rect.setHeight(crop.height());
        }
    }
    const bool atLimit = background.width() + padW >= limit.width() - 1
        && background.height() + padH >= limit.height() - 1;
    // One axis held alone is not reported as the limit; both have to be held.
    return {rect, wExceeds && hExceeds && atLimit};
}

} // namespace

// A crop move shifts all four edges, so the four functions here accept CropMove besides the
// handles of their side.
bool movesLeft(int handle)
{
    return handle == CropMove || isLeftSide(handle);
}

bool movesRight(int handle)
{
    return handle == CropMove || isRightSide(handle);
}

bool movesTop(int handle)
{
    return handle == CropMove || isTopSide(handle);
}

bool movesBottom(int handle)
{
    return handle == CropMove || isBottomSide(handle);
}

QRectF toEffectiveRect(const QRectF& crop, double chrome)
{
    return {crop.x(), crop.y() - chrome, crop.width(), crop.height() + chrome};
}

// Undoes toEffectiveRect as long as the height is at least the strip's. With a strip of 20, a
// height of 15 gives 0 instead of -5, while y still moves down by 20.
QRectF fromEffectiveRect(const QRectF& rect, double chrome)
{
    return {rect.x(), rect.y() + chrome, rect.width(), std::max(0.0, rect.height() - chrome)};
}

ArtboardFit constrainBackground(const QRectF& original, const QRectF& proposed, const QRectF& effectiveCrop,
                                double ratio, const QSizeF& limit)
{
    const QRectF& e = effectiveCrop;
    // Moving the left or top edge out does not change the size, so the far edge moves along and
    // may then fall short of the crop; the next two tests extend it. A proposal at x 30, 100 wide,
    // around a crop at x 10, 120 wide, moves to x 10 and is widened to 120.
    double x = std::min(proposed.x(), e.x());
    double y = std::min(proposed.y(), e.y());
    double w = proposed.width();
    double h = proposed.height();
    if (x + w < e.x() + e.width())
        w = e.x() + e.width() - x;
    if (y + h < e.y() + e.height())
        h = e.y() + e.height() - y;

    // A fitted size is centred on the original, not on the proposal, so the background does not
    // drift with the pointer once the limit holds it. At ratio 2, 1200 x 600 in a limit of 1000 x
    // 1000 becomes 1000 x 500 about the original centre.
    if (ratio > 0 && exceedsLimit({w, h}, limit)) {
        const QSizeF fitted = fittedToLimit({w, h}, ratio, limit);
        w = fitted.width();
        h = fitted.height();
        x = original.center().x() - w / 2;
        y = original.center().y() - h / 2;
    } else {
        if (w > limit.width()) {
            x = original.x() + (original.width() - limit.width()) / 2;
            w = limit.width();
        }
        if (h > limit.height()) {
            y = original.y() + (original.height() - limit.height()) / 2;
            h = limit.height();
        }
    }

    // Tested after the clamping above. An original of 1000 at a limit of 1000 is put back in its
    // place when the proposal is as wide or wider. An original of 1200 is not locked, because the
    // width has already been cut to 1000, so it is brought down to the limit.
    const bool widthLocked = original.width() >= limit.width() && w >= original.width();
    const bool heightLocked = original.height() >= limit.height() && h >= original.height();
    if (widthLocked) {
        x = original.x();
        w = original.width();
    }
    if (heightLocked) {
        y = original.y();
        h = original.height();
    }
    return {QRectF(x, y, w, h), widthLocked && heightLocked};
}

// Needs a ratio above 0, which resizedCrop checks before it calls. Both rects get the strip first
// and lose it at the end, so the ratio applies to the crop and strip as one.
QRectF constrainCropToAspect(const QRectF& original, const QRectF& proposed, int handle, double ratio, double chrome)
{
    const QRectF o = toEffectiveRect(original, chrome);
    QRectF n = toEffectiveRect(proposed, chrome);
    // Corners take the axis that makes the result cover the proposal: at ratio 2, 300 x 100 is
    // wider and becomes 300 x 150, while 150 x 100 becomes 200 x 100.
    const bool wider = n.width() / n.height() > ratio;
    const auto fitHeight = [&n, ratio] { n.setHeight(n.width() / ratio); };
    const auto fitWidth = [&n, ratio] { n.setWidth(n.height() * ratio); };
    switch (Source(handle)) {
    case Source::East:
    case Source::West:
        fitHeight();
        // The axis that is not dragged grows or shrinks evenly about the original's middle.
        n.moveTop(o.y() + (o.height() - n.height()) / 2);
        break;
    case Source::North:
    case Source::South:
        fitWidth();
        n.moveLeft(o.x() + (o.width() - n.width()) / 2);
        break;
    // The top left corner is the fixed one here, and setting a width or height leaves it in place,
    // so no move is needed.
    case Source::SouthEast:
        wider ? fitHeight() : fitWidth();
        break;
    // Only the axis that was just fitted has to be anchored again. On the other one the proposal's
    // size is kept, and with it the opposite edge.
    case Source::NorthWest:
        if (wider) {
            fitHeight();
            n.moveTop(o.y() + o.height() - n.height());
        } else {
            fitWidth();
            n.moveLeft(o.x() + o.width() - n.width());
        }
        break;
    case Source::NorthEast:
        if (wider) {
            fitHeight();
            n.moveTop(o.y() + o.height() - n.height());
        } else {
            fitWidth();
        }
        break;
    case Source::SouthWest:
        if (wider) {
            fitHeight();
        } else {
            fitWidth();
            n.moveLeft(o.x() + o.width() - n.width());
        }
        break;
    default:
        break;
    }
    return fromEffectiveRect(n, chrome);
}

// Shares its guide test with snapped, so both agree on when an edge is close enough.
bool isEdgeSnapping(double edge, const QList<double>& guides, double threshold)
{
    return firstGuideNear(edge, guides, threshold).has_value();
}

ArtboardSnap snapped(const QRectF& bounds, int handle, const QList<double>& vertical,
                     const QList<double>& horizontal, double threshold)
{
    ArtboardSnap s{bounds, {}, {}};
    QRectF& r = s.rect;
    const bool move = handle == CropMove;
    // A move tries the right edge only when the left found no guide, the bottom only without the top.
    if (movesLeft(handle)) {
        if (const auto g = firstGuideNear(r.x(), vertical, threshold)) {
            // The width must change before the left edge moves, as it needs the old x. For x 103,
            // width 50 and a guide at 100, the width becomes 53 and the right edge stays at 153.
            if (!move)
                r.setWidth(r.width() - (*g - r.x()));
            r.moveLeft(*g);
            s.vertical.append(*g);
        }
    }
    if (isRightSide(handle) || (move && s.vertical.isEmpty())) {
        if (const auto g = firstGuideNear(r.x() + r.width(), vertical, threshold)) {
            // A move shifts the whole rect: at x 12 and 50 wide, a guide at 60 gives x 10. A
            // resize changes only the width.
            if (move)
                r.moveLeft(*g - r.width());
            else
                r.setWidth(*g - r.x());
            s.vertical.append(*g);
        }
    }
    // The same steps for y. The axes do not affect each other, so a corner or a move can snap to
    // one guide on each.
    if (movesTop(handle)) {
        if (const auto g = firstGuideNear(r.y(), horizontal, threshold)) {
            if (!move)
                r.setHeight(r.height() - (*g - r.y()));
            r.moveTop(*g);
            s.horizontal.append(*g);
        }
    }
    if (isBottomSide(handle) || (move && s.horizontal.isEmpty())) {
        if (const auto g = firstGuideNear(r.y() + r.height(), horizontal, threshold)) {
            if (move)
                r.moveTop(*g - r.height());
            else
                r.setHeight(*g - r.y());
            s.horizontal.append(*g);
        }
    }
    return s;
}

ArtboardSnap centreSnapped(const QRectF& moving, const QRectF& target, double threshold)
{
    ArtboardSnap s{moving, {}, {}};
    // Both centres are read before any shift. A rect that is already centred still reports the
    // guide, with a shift of 0.
    const QPointF m(moving.x() + moving.width() / 2, moving.y() + moving.height() / 2);
    const QPointF t(target.x() + target.width() / 2, target.y() + target.height() / 2);
    if (std::abs(m.x() - t.x()) < threshold) {
        s.rect.translate(t.x() - m.x(), 0);
        s.vertical.append(t.x());
    }
    if (std::abs(m.y() - t.y()) < threshold) {
        s.rect.translate(0, t.y() - m.y());
        s.horizontal.append(t.y());
    }
    return s;
}

// Nothing is clamped here: a West travel of 80 on a width of 50 gives a width of -30. For a crop,
// resizedCrop restores the minimum afterwards.
QRectF perSideRect(const QRectF& original, int handle, double dx, double dy)
{
    QRectF r = original;
    if (isLeftSide(handle)) {
        r.moveLeft(r.x() + dx);
        r.setWidth(r.width() - dx);
    } else if (isRightSide(handle)) {
        r.setWidth(r.width() + dx);
    }
    if (isTopSide(handle)) {
        r.moveTop(r.y() + dy);
        r.setHeight(r.height() - dy);
    } else if (isBottomSide(handle)) {
        r.setHeight(r.height() + dy);
    }
    return r;
}

ArtboardFit resizedCrop(const QRectF& original, const QRectF& snappedRect, int handle, double ratio, double chrome,
                        const QSizeF& limit, const QRectF& crop, const QRectF& background)
{
    const bool left = isLeftSide(handle);
    const bool top = isTopSide(handle);
    QRectF rect = ratio > 0 ? constrainCropToAspect(original, snappedRect, handle, ratio, chrome) : snappedRect;
    rect = atLeastMinimum(rect, original, left, top, ratio);
    // Has to be measured before withinLimit, which cuts the rect down so that the excess can no
    // longer be seen.
    const bool bothExceed = rect.width() > limit.width() && rect.height() > limit.height();
    rect = withinLimit(rect, left, top, ratio, limit);
    // Without a background there is no padding to respect, so the crop limit is the last rule.
    if (background.width() <= 0)
        return {rect, bothExceed};
    const ArtboardFit fit = withinBackground(rect, ratio, limit, crop, background);
    return {fit.rect, bothExceed || fit.limitReached};
}

QRectF resizedBackground(const QRectF& original, int handle, double dx, double dy, bool shift, double ratio)
{
    const QRectF p = perSideRect(original, handle, dx, dy);
    const Source source = Source(handle);
    if (ratio > 0) {
        double w = 0;
        double h = 0;
        // East and West size from the width, North and South from the height. A corner uses the
        // width when the dragged rect is wider than the ratio, otherwise the height.
        if (source == Source::East || source == Source::West || (!isOneOf(handle, {Source::North, Source::South})
                                                                 && p.width() / p.height() > ratio)) {
            w = p.width();
            h = w / ratio;
        } else {
            h = p.height();
            w = h * ratio;
        }
        // The size takes the travel once, shared by two sides: 400 x 200 at ratio 2 with an East
        // travel of 100 becomes 500 x 250, and the right edge moves by 50.
        if (!shift)
            return {original.center().x() - w / 2, original.center().y() - h / 2, w, h};
        // North and West hold the bottom right corner, South and East the top left; a corner
        // handle holds the one opposite.
        const bool keepRight = isOneOf(handle, {Source::West, Source::North, Source::NorthWest, Source::SouthWest});
        const bool keepBottom = isOneOf(handle, {Source::West, Source::North, Source::NorthWest, Source::NorthEast});
        return {keepRight ? original.x() + original.width() - w : original.x(),
                keepBottom ? original.y() + original.height() - h : original.y(), w, h};
    }
    if (shift)
        return p;

    // A positive delta points outward. A corner uses the longer travel, and dy on a tie: NorthWest
    // with dx -30 and dy 10 gives 30, so 200 x 100 becomes 260 x 160.
    double delta = 0;
    switch (source) {
    case Source::East: delta = dx; break;
    case Source::West: delta = -dx; break;
    case Source::South: delta = dy; break;
    case Source::North: delta = -dy; break;
    default:
        if (std::abs(dx) > std::abs(dy))
            delta = isOneOf(handle, {Source::NorthEast, Source::SouthEast}) ? dx : -dx;
        else
            delta = isOneOf(handle, {Source::SouthWest, Source::SouthEast}) ? dy : -dy;
    }
    return original.adjusted(-delta, -delta, delta, delta);
}

// The rect has to be at least as large as inner. If it is smaller, the later right and bottom
// steps win and the left or top of inner stays uncovered.
QRectF keptAround(const QRectF& rect, const QRectF& inner)
{
    QRectF r = rect;
    if (r.x() > inner.x())
        r.moveLeft(inner.x());
    if (r.y() > inner.y())
        r.moveTop(inner.y());
    if (r.x() + r.width() < inner.x() + inner.width())
        r.moveLeft(inner.x() + inner.width() - r.width());
    if (r.y() + r.height() < inner.y() + inner.height())
        r.moveTop(inner.y() + inner.height() - r.height());
    return r;
}

double roundToUnit(double d, double unit)
{
    // Math.round: halves toward positive infinity.
    const double rounded = std::floor(d / unit + 0.5) * unit;
    // A change too small to round to a unit still counts as one: with unit 1, 0.2 gives 1 and -0.3
    // gives -1. A d of 0 stays 0, which editedSize relies on to leave an axis alone.
    if (rounded == 0 && d != 0)
        return d > 0 ? unit : -unit;
    return rounded;
}

ArtboardSizeEdit editedSize(const QRectF& exportRect, const QRectF& crop, double width, double height, bool locked,
                            bool fromArrow, bool backgroundShown, double ratio, const QSizeF& limit, double unit)
{
    const QRectF& orig = exportRect;
    // The default result says nothing changed. NaN would otherwise slip through the comparisons
    // below and end up in the rects.
    if (!std::isfinite(width) || !std::isfinite(height))
        return {};
    double w = width;
    double h = height;
    // The size is raised to cover what was typed: at ratio 2, 300 x 100 becomes 300 x 150. Zero or
    // negative input skips the division and is lifted by the minimum further down.
    if (ratio > 0 && w > 0 && h > 0 && !locked) {
        if (w / h > ratio)
            h = w / ratio;
        else
            w = h * ratio;
    }

    if (ratio > 0 && exceedsLimit({w, h}, limit)) {
        const QSizeF fitted = fittedToLimit({w, h}, ratio, limit);
        w = fitted.width();
        h = fitted.height();
    } else {
        w = std::min(w, limit.width());
        h = std::min(h, limit.height());
    }
    // Reported only if the export rect was already at the limit on both axes, so the edit that
    // first arrives there does not count.
    const bool limitReached = w >= limit.width() && h >= limit.height() && orig.width() >= limit.width()
        && orig.height() >= limit.height();

    // The padding around the crop (with the chrome strip) stays; the crop never goes below 2 x 2.
    const double padW = orig.width() - crop.width();
    const double padH = orig.height() - crop.height();
    const double minW = 2 + padW;
    const double minH = 2 + padH;
    // Raising the width first and the height second leaves both at their minimum or above, since
    // the second step can only widen. A crop 100 wide in an export rect of 140 has 40 of padding
    // and so a minimum of 42.
    if (ratio > 0 && (w < minW || h < minH)) {
        if (w < minW) {
            w = minW;
            h = w / ratio;
        }
        if (h < minH) {
            h = minH;
            w = h * ratio;
        }
    } else {
        w = std::max(w, minW);
        h = std::max(h, minH);
    }

    double dW = w - orig.width();
    double dH = h - orig.height();
    // The change is rounded, not the size, so a fractional start keeps its fraction: from 100.5, a
    // request for 102.2 in units of 1 moves by 2 to 102.5. Rounding can overshoot, hence the
    // second clamp.
    if (fromArrow) {
        // The minimum wins over the limit.
        dW = std::max(std::min(roundToUnit(dW, unit), limit.width() - orig.width()), minW - orig.width());
        dH = std::max(std::min(roundToUnit(dH, unit), limit.height() - orig.height()), minH - orig.height());
    }
    ArtboardSizeEdit edit;
    edit.limitReached = limitReached;
    // limitReached is still returned, so a caller can tell a request stopped by the limit from one
    // that asked for nothing; the rects are left empty.
    if (dW == 0 && dH == 0)
        return edit;
    edit.changed = true;
    edit.exportRect = QRectF(orig.x() - dW / 2, orig.y() - dH / 2, orig.width() + dW, orig.height() + dH);
    if (!backgroundShown) {
        // Without a background the padding is the chrome strip alone.
        edit.crop = fromEffectiveRect(edit.exportRect, padH);
        return edit;
    }
    // With 40 of padding, a shrink of 30 leaves the crop alone, and one of 60 takes 20 from it. A
    // growth goes to the crop in full.
    double cW = dW;
    double cH = dH;
    if (dW < 0)
        cW = -dW <= padW ? 0 : dW + padW;
    if (dH < 0)
        cH = -dH <= padH ? 0 : dH + padH;
    cW = std::max(cW, 2 - crop.width());
    cH = std::max(cH, 2 - crop.height());
    edit.crop = QRectF(crop.x() - cW / 2, crop.y() - cH / 2, crop.width() + cW, crop.height() + cH);
    return edit;
}

QRectF aspectCrop(const QRectF& reference, double ratio)
{
    // Starts from the full width; a reference wider than the ratio is bound by its height instead.
    // At ratio 2, 300 x 100 gives 200 x 100 and 150 x 100 gives 150 x 75. The ratio and the
    // reference height must not be 0.
    double w = reference.width();
    double h = reference.width() / ratio;
    if (reference.width() / reference.height() > ratio) {
        h = reference.height();
        w = reference.height() * ratio;
    }
    return {reference.center().x() - w / 2, reference.center().y() - h / 2, w, h};
}

QRectF aspectBackground(const QRectF& background, const QRectF& crop, const QRectF& newCrop, double ratio,
                        const QSizeF& limit)
{
    double w = 0;
    double h = 0;
    // The longer side of the ratio keeps its length and the other follows: 800 x 600 becomes 800 x
    // 400 at ratio 2 and 300 x 600 at ratio 0.5.
    if (ratio >= 1) {
        w = std::min(background.width(), limit.width());
        h = w / ratio;
        if (h > limit.height()) {
            h = limit.height();
            w = h * ratio;
        }
    } else {
        h = std::min(background.height(), limit.height());
        w = h * ratio;
        if (w > limit.width()) {
            w = limit.width();
            h = w / ratio;
        }
    }
    // Holding the new crop comes before the ratio and the limit, so this may depart from both. It
    // also gives keptAround the size it needs to cover the crop by moving alone.
    w = std::max(w, newCrop.width());
    h = std::max(h, newCrop.height());
    const QPointF offset = background.center() - crop.center();
    const QPointF centre = newCrop.center() + offset;
    return keptAround(QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h), newCrop);
}

} // namespace ArtboardGeometry

ArtboardGeometryFunctions::ArtboardGeometryFunctions(QObject* parent)
    : QObject(parent)
{
}

QRectF ArtboardGeometryFunctions::toEffectiveRect(const QRectF& crop, double chrome)
{
    // The namespace must be spelled out here and in the functions below: inside the class the bare
    // name finds the member itself, which would call itself without end.
    return ArtboardGeometry::toEffectiveRect(crop, chrome);
}

QRectF ArtboardGeometryFunctions::fromEffectiveRect(const QRectF& rect, double chrome)
{
    return ArtboardGeometry::fromEffectiveRect(rect, chrome);
}

ArtboardFit ArtboardGeometryFunctions::constrainBackground(const QRectF& original, const QRectF& proposed,
                                                           const QRectF& effectiveCrop, double ratio,
                                                           const QSizeF& limit)
{
    return ArtboardGeometry::constrainBackground(original, proposed, effectiveCrop, ratio, limit);
}

QRectF ArtboardGeometryFunctions::constrainCropToAspect(const QRectF& original, const QRectF& proposed, int handle,
                                                        double ratio, double chrome)
{
    return ArtboardGeometry::constrainCropToAspect(original, proposed, handle, ratio, chrome);
}

bool ArtboardGeometryFunctions::isEdgeSnapping(double edge, const QList<double>& guides, double threshold)
{
    return ArtboardGeometry::isEdgeSnapping(edge, guides, threshold);
}

ArtboardSnap ArtboardGeometryFunctions::snapped(const QRectF& bounds, int handle, const QList<double>& vertical,
                                                const QList<double>& horizontal, double threshold)
{
    return ArtboardGeometry::snapped(bounds, handle, vertical, horizontal, threshold);
}

ArtboardSnap ArtboardGeometryFunctions::centreSnapped(const QRectF& moving, const QRectF& target, double threshold)
{
    return ArtboardGeometry::centreSnapped(moving, target, threshold);
}

QRectF ArtboardGeometryFunctions::perSideRect(const QRectF& original, int handle, double dx, double dy)
{
    return ArtboardGeometry::perSideRect(original, handle, dx, dy);
}

ArtboardFit ArtboardGeometryFunctions::resizedCrop(const QRectF& original, const QRectF& snappedRect, int handle,
                                                   double ratio, double chrome, const QSizeF& limit,
                                                   const QRectF& crop, const QRectF& background)
{
    return ArtboardGeometry::resizedCrop(original, snappedRect, handle, ratio, chrome, limit, crop, background);
}

QRectF ArtboardGeometryFunctions::resizedBackground(const QRectF& original, int handle, double dx, double dy,
                                                    bool shift, double ratio)
{
    return ArtboardGeometry::resizedBackground(original, handle, dx, dy, shift, ratio);
}

QRectF ArtboardGeometryFunctions::keptAround(const QRectF& rect, const QRectF& inner)
{
    return ArtboardGeometry::keptAround(rect, inner);
}

ArtboardSizeEdit ArtboardGeometryFunctions::editedSize(const QRectF& exportRect, const QRectF& crop, double width,
                                                       double height, bool locked, bool fromArrow,
                                                       bool backgroundShown, double ratio, const QSizeF& limit,
                                                       double unit)
{
    return ArtboardGeometry::editedSize(exportRect, crop, width, height, locked, fromArrow, backgroundShown, ratio,
                                        limit, unit);
}

// The ratio is passed on unchecked here and in aspectBackground, so QML must call them only with a
// ratio above 0.
QRectF ArtboardGeometryFunctions::aspectCrop(const QRectF& reference, double ratio)
{
    return ArtboardGeometry::aspectCrop(reference, ratio);
}

QRectF ArtboardGeometryFunctions::aspectBackground(const QRectF& background, const QRectF& crop,
                                                   const QRectF& newCrop, double ratio, const QSizeF& limit)
{
    return ArtboardGeometry::aspectBackground(background, crop, newCrop, ratio, limit);
}
