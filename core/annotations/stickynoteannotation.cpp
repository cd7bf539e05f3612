/*
 * Keeps a note card as two corners plus its text and derives the drawing size from them on each
 * request instead of storing it. Edits, resizes and size queries all rest on measureNoteText(),
 * which lays the text out as a document; fitFontSize() bisects over it for a font size,
 * computeMinWidth() for a card width. An edit works out the new height first and stores the text
 * only when that succeeds, while a resize widens a card too narrow for its text. Loading skips the
 * height step, so the text then leaves the corners alone.
 */
#include "stickynoteannotation.h"

#include "annotationfonts.h"
#include "boxgeometry.h"
#include "editortypes.h"
#include "texttoggleoptions.h"

#include <QTextDocument>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHitTolerance = 5.0;
constexpr double kBoldWeight = 700.0;
constexpr double kRegularWeight = 400.0;
// The fitted size is at most this share of the card width and never above the cap.
constexpr double kFittedSizeWidthShare = 0.3;
constexpr int kMaxFittedSize = 240;
// The size that grows the card is at most this share of the base height and never above the cap.
constexpr double kGrowthSizeHeightShare = 0.2;
constexpr int kMaxGrowthSize = 72;
// An empty note sizes its caret from the card height.
constexpr double kEmptyNoteSizeHeightShare = 0.12;
constexpr double kMaxGrowthFactor = 2.0;

// The floor is applied before the cap, so the limit never drops below MIN_FONT_SIZE and
// fitFontSize() has at least one size to try: 10 gives 12, 18.3 gives 18, and 90 under a cap of 72
// gives 72.
int roundedSizeLimit(double size, int cap)
{
    return std::min(cap, static_cast<int>(std::lround(std::max(size, double(StickyNoteAnnotation::MIN_FONT_SIZE)))));
}

}

StickyNoteAnnotation::StickyNoteAnnotation(QObject* parent)
    : Annotation(parent)
{
    m_textAlignment.options = TextToggleOptions::alignmentOptions();
    m_textAlignment.indices = {TextToggleOptions::Center};
    m_textFormatting.options = TextToggleOptions::formattingOptions();
    // Nothing stores the fitted size, so these signals are what makes a bound view read it again.
    // An edit that also changes the height sends it twice, once for the text and once for the
    // geometry.
    connect(this, &Annotation::geometryChanged, this, &StickyNoteAnnotation::fittedFontSizeChanged);
    connect(this, &StickyNoteAnnotation::textChanged, this, &StickyNoteAnnotation::fittedFontSizeChanged);
    connect(this, &StickyNoteAnnotation::textFormattingChanged, this, &StickyNoteAnnotation::fittedFontSizeChanged);
}

void StickyNoteAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void StickyNoteAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
}

void StickyNoteAnnotation::setText(const QString& text)
{
    if (text == m_text)
        return;
    // A loaded text is taken without a fit test: it is neither refused nor allowed to move the end
    // point.
    if (m_loadingFromCbor) {
        m_text = text;
        emit textChanged();
        return;
    }
    // Computed from the candidate before anything is stored, so a refused text leaves the note
    // unchanged and sends no signal.
    const double targetHeight = computeTargetHeight(text);
    if (targetHeight < 0)
        return;
    m_text = text;
    emit textChanged();
    // The width is kept and only the height follows the text. The text is stored before this call,
    // so listeners to the geometry signals already measure the new one.
    setEndPoint(QPointF(m_startPoint.x() + cardWidth(), m_startPoint.y() + targetHeight));
}

void StickyNoteAnnotation::setFontSize(double fontSize)
{
    if (!assignIfChanged(m_fontSize, fontSize))
        return;
    // No geometry signal is needed: the measurements take their pixel size as an argument and do
    // not read this value.
    emit fontSizeChanged();
}

void StickyNoteAnnotation::setTextAlignment(const ToggleOption& option)
{
    // The option goes through singleAlignment() before the comparison, so it is compared in the
    // form in which it is stored. Alignment plays no part in the measurements, so neither the
    // geometry nor the width cache is touched.
    if (!assignIfChanged(m_textAlignment, TextToggleOptions::singleAlignment(option, TextToggleOptions::Center)))
        return;
    emit textAlignmentChanged();
}

void StickyNoteAnnotation::setTextFormatting(const ToggleOption& option)
{
    if (!assignIfChanged(m_textFormatting, option))
        return;
    emit textFormattingChanged();
    // Bold and italic change the measurements, so the cached minimum width no longer holds.
    m_minWidthCacheText.clear();
    emit geometryChanged();
}

void StickyNoteAnnotation::setColor(const QColor& color)
{
    if (!assignIfChanged(m_color, color))
        return;
    emit colorChanged();
}

void StickyNoteAnnotation::setShadowEnabled(bool enabled)
{
    if (!assignIfChanged(m_shadowEnabled, enabled))
        return;
    emit shadowEnabledChanged();
}

// The end point may lie left of or above the start point, so both dimensions are taken as absolute
// distances.
double StickyNoteAnnotation::cardWidth() const
{
    return std::abs(m_endPoint.x() - m_startPoint.x());
}

double StickyNoteAnnotation::cardHeight() const
{
    return std::abs(m_endPoint.y() - m_startPoint.y());
}

QSizeF StickyNoteAnnotation::measureNoteText(const QString& text, double pixelSize, double maxWidth) const
{
    // Callers can pass an inner width that the padding has used up; no layout is attempted then
    // and the size is zero.
    if (maxWidth <= 0 || text.isEmpty())
        return QSizeF(0, 0);
    const bool bold = TextToggleOptions::isSelected(m_textFormatting, TextToggleOptions::Bold);
    const bool italic = TextToggleOptions::isSelected(m_textFormatting, TextToggleOptions::Italic);
    QTextDocument document;
    document.setDefaultFont(AnnotationFonts::font(QStringLiteral("Inter"), bold ? kBoldWeight : kRegularWeight,
                                                  static_cast<int>(std::lround(pixelSize)), italic));
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(maxWidth);
    document.setPlainText(text);
    // The ideal width is what the wrapped lines really take up. It exceeds maxWidth when a single
    // word is too long to wrap, which is how callers notice such a word.
    return QSizeF(document.idealWidth(), document.size().height());
}

// Returns MIN_FONT_SIZE both when that size fits and when nothing does, so a caller that must tell
// the two apart has to measure again, as computeTargetHeight() does. With a limit of 40 the first
// size tried is 26; if it fits, the next is 33, otherwise 18.
int StickyNoteAnnotation::fitFontSize(const QString& text, double innerWidth, double innerHeight,
                                      int largestSize) const
{
    // Every measurement lays out the whole text, so bisect over whole pixel sizes.
    int low = MIN_FONT_SIZE;
    int high = largestSize;
    int best = MIN_FONT_SIZE;
    while (low <= high) {
        const int middle = (low + high) / 2;
        // The layout gets one pixel less than the width tested below, which leaves a small reserve
        // against lines that only just fit.
        const QSizeF size = measureNoteText(text, middle, innerWidth - 1);
        if (size.width() <= innerWidth && size.height() <= innerHeight) {
            best = middle;
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return best;
}

double StickyNoteAnnotation::computeFittedFontSize() const
{
    const double width = cardWidth();
    const double height = cardHeight();
    const double innerWidth = width - 2 * NOTE_PADDING;
    const double innerHeight = height - 2 * NOTE_PADDING;
    // A card of 48 or less in either direction is all padding, so there is no area to fit the text
    // into.
    if (innerWidth <= 0 || innerHeight <= 0)
        return MIN_FONT_SIZE;
    // There is nothing to measure, so the height decides: a card 200 high gives 24, and one 700
    // high would give 84 and is held at 72.
    if (m_text.isEmpty())
        return std::clamp(kEmptyNoteSizeHeightShare * height, double(MIN_FONT_SIZE), double(kMaxGrowthSize));
    return fitFontSize(m_text, innerWidth, innerHeight,
                       roundedSizeLimit(kFittedSizeWidthShare * width, kMaxFittedSize));
}

// Gives 0 for an empty text or a card with no inner width.
double StickyNoteAnnotation::measureTextHeight(double atFontSize) const
{
    return measureNoteText(m_text, atFontSize, cardWidth() - 2 * NOTE_PADDING).height();
}

double StickyNoteAnnotation::computeTargetHeight(const QString& candidateText) const
{
    const double width = cardWidth();
    if (width <= 0)
        return -1;
    // For the default width of 175 the base height is 200 and the maximum 400. The padding leaves
    // 127 by 352 for the text, and the size limit is 0.2 * 200 = 40.
    const double baseHeight = width / BASE_ASPECT;
    if (candidateText.isEmpty())
        return baseHeight;
    const double innerWidth = width - 2 * NOTE_PADDING;
    const double maxHeight = kMaxGrowthFactor * baseHeight;
    const double innerHeight = maxHeight - 2 * NOTE_PADDING;
    if (innerWidth <= 0 || innerHeight <= 0)
        return -1;
    const int growthSize = fitFontSize(candidateText, innerWidth, innerHeight,
                                       roundedSizeLimit(kGrowthSizeHeightShare * baseHeight, kMaxGrowthSize));
    const double height = measureNoteText(candidateText, growthSize, innerWidth).height() + 2 * NOTE_PADDING;
    // fitFontSize() falls back to the smallest size even when that is too tall, so the refusal has
    // to be decided here, on the measured height.
    if (height > maxHeight)
        return -1;
    // A short text keeps the base height, so deleting text shrinks the card back to it but no
    // further.
    return std::max(height, baseHeight);
}

double StickyNoteAnnotation::computeMinWidth(double aspectRatio)
{
    // The trivial cases come first, so that an emptied cache text never answers for an empty text.
    if (aspectRatio <= 0 || m_text.isEmpty())
        return MIN_CARD_WIDTH;
    // The formatting is not part of the cache key, which is why setTextFormatting() has to clear
    // the text. A hit saves up to twelve layouts, which matters when a resize keeps asking for the
    // same ratio.
    if (m_text == m_minWidthCacheText && qFuzzyCompare(aspectRatio, m_minWidthCacheAspect))
        return m_minWidthCacheResult;

    int low = static_cast<int>(MIN_CARD_WIDTH);
    int high = MAX_CARD_WIDTH;
    // Stays the answer when no width in the range fits, so the result is then MAX_CARD_WIDTH and
    // not an error value.
    int best = MAX_CARD_WIDTH;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const double innerWidth = middle - 2 * NOTE_PADDING;
        const double innerHeight = middle / aspectRatio - 2 * NOTE_PADDING;
        // At a wide ratio the padding can use up the whole height: with a ratio of 4, a width of
        // 160 is 40 high, less than the 48 of padding. Only a wider card can help.
        if (innerHeight <= 0) {
            low = middle + 1;
            continue;
        }
        const QSizeF size = measureNoteText(m_text, MIN_FONT_SIZE, innerWidth);
        if (size.width() <= innerWidth && size.height() <= innerHeight) {
            best = middle;
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    m_minWidthCacheText = m_text;
    m_minWidthCacheAspect = aspectRatio;
    m_minWidthCacheResult = best;
    return best;
}

QString StickyNoteAnnotation::type() const
{
    return EditorTypes::stickyNoteType();
}

void StickyNoteAnnotation::finalizeCreation()
{
    // Whatever end point was set before, a new card gets the base size, measured from its start
    // point.
    m_endPoint = m_startPoint + QPointF(BASE_WIDTH, BASE_HEIGHT);
    emit endPointChanged();
    emit geometryChanged();
    Annotation::finalizeCreation();
}

AnnotationSpec StickyNoteAnnotation::spec() const
{
    AnnotationSpec spec;
    spec.tooltip = QStringLiteral("Place Sticky Note");
    spec.icon = QStringLiteral("icons/sticky_note.qml");
    spec.cursor = Qt::CrossCursor;
    spec.requiredPoints = 1;
    spec.controlPointVisibility = static_cast<int>(EditorTypes::ControlPointVisibility::Hidden);
    spec.showBoundingBox = true;
    spec.editable = true;
    spec.needsKeyboardFocus = true;
    spec.defaultsGroup = QStringLiteral("stickynote");
    return spec;
}

QList<ControlPoint> StickyNoteAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool StickyNoteAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    return BoxGeometry::moveCorner(*this, id, position);
}

// A moved corner leaves nothing to refresh, since the fitted size is computed on each read.
void StickyNoteAnnotation::onControlPointChanged(const QString&)
{
}

bool StickyNoteAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    const auto [topLeft, bottomRight] = BoxGeometry::normalizedCorners(bounds);
    QSizeF size(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y());
    // With no resize source the bounds are taken as they are, without a minimum. Otherwise a card
    // that is too narrow grows in both directions at its ratio: an empty note dragged to 50 by 100
    // becomes 80 by 160. The base aspect stands in when a flat box gives no usable ratio.
    if (source != Source::None) {
        const double ratio = size.height() > 0 ? size.width() / size.height() : BASE_ASPECT;
        const double minWidth = m_text.isEmpty() ? MIN_CARD_WIDTH : std::max(computeMinWidth(ratio), MIN_CARD_WIDTH);
        if (minWidth > size.width())
            size = QSizeF(minWidth, minWidth / (ratio > 0 ? ratio : BASE_ASPECT));
    }

    // The card stays anchored at the side opposite the dragged handle.
    QPointF start = topLeft;
    // Matters when the size was raised above. For bounds from (0, 0) to (50, 100) raised to 80 by
    // 160, NorthWest starts at (-30, -60) and keeps the bottom right, while NorthEast starts at
    // (0, -60). Sources not listed keep the top left.
    switch (source) {
    case Source::NorthWest:
    case Source::North:
    case Source::West:
        start = bottomRight - QPointF(size.width(), size.height());
        break;
    case Source::NorthEast:
        start = QPointF(topLeft.x(), bottomRight.y() - size.height());
        break;
    case Source::SouthWest:
        start = QPointF(bottomRight.x() - size.width(), topLeft.y());
        break;
    default:
        break;
    }
    // Both corners are set before the first signal, so no listener sees a half-moved card, as it
    // would through the two setters.
    m_startPoint = start;
    m_endPoint = start + QPointF(size.width(), size.height());
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool StickyNoteAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    return BoxGeometry::isInsideGrown(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), point,
                                      getScaledTolerance(kHitTolerance, toleranceScale));
}

bool StickyNoteAnnotation::intersectsRect(const QRectF& rect) const
{
    return BoxGeometry::overlaps(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), rect);
}

void StickyNoteAnnotation::fromCbor(const QCborMap& map)
{
    // The flag must cover the whole base call, during which setText() would otherwise resize the
    // card or refuse the text. The text is cut beforehand because setText() does not check its
    // length.
    m_loadingFromCbor = true;
    Annotation::fromCbor(withTextCut(map, MaxTextLength));
    m_loadingFromCbor = false;
}
