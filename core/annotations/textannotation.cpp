/*
 * Keeps a text box and its text in step. Setters store a value and emit its signal, and those that
 * affect measuring then refit the box through updateBoundsFromFontSize, which derives the corners
 * from m_text, the font and m_widthCommitted. measuringFont supplies the one font that the
 * measuring methods share, so their widths agree. Handles work the other way: updateControlPoint
 * and updateFromBounds turn a dragged box into a font size or a committed width. fromCbor holds
 * fitting back until the whole map is read.
 */
#include "textannotation.h"

#include "annotationfonts.h"
#include "boxgeometry.h"
#include "editortypes.h"
#include "propertymetadatacollector.h"
#include "texttoggleoptions.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kHitTolerance = 5.0;
constexpr double kMinScaledFontSize = 8.0;
constexpr double kMaxScaledFontSize = 200.0;
constexpr double kBoldWeight = 700.0;
constexpr double kRegularWeight = 400.0;

// Like std::clamp, but a size that is not a number becomes the minimum.
double clampFontSize(double size, double minimum, double maximum)
{
    if (size > maximum)
        return maximum;
    // NaN fails every ordered comparison, so the negated test catches it here, where a plain size
    // < minimum would let it through.
    if (!(size >= minimum))
        return minimum;
    return size;
}

}

TextAnnotation::TextAnnotation(QObject* parent)
    : Annotation(parent)
{
    // The options go in first because the index overload of setTextAlignment copies them and
    // singleAlignment checks indices against them. The closing fit replaces the default box when a
    // GUI application exists.
    m_textAlignment.options = TextToggleOptions::alignmentOptions();
    m_textAlignment.indices = {TextToggleOptions::Left};
    m_textFormatting.options = TextToggleOptions::formattingOptions();
    updateBoundsFromFontSize();
}

void TextAnnotation::setStartPoint(const QPointF& point)
{
    if (!assignIfChanged(m_startPoint, point))
        return;
    emit startPointChanged();
    emit geometryChanged();
}

void TextAnnotation::setEndPoint(const QPointF& point)
{
    if (!assignIfChanged(m_endPoint, point))
        return;
    emit endPointChanged();
    emit geometryChanged();
    // An empty box keeps its font-derived size whatever end point it is given; an end point on the
    // start point is the one way to collapse it.
    if (m_text.isEmpty() && m_endPoint != m_startPoint)
        updateBoundsFromFontSize();
}

void TextAnnotation::setText(const QString& text)
{
    if (!assignIfChanged(m_text, text))
        return;
    // The fit measures m_text, so the text is stored first. textChanged goes out before the box
    // changes, so a directly connected slot still reads the old bounds.
    emit textChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setFontName(const QString& fontName)
{
    if (!assignIfChanged(m_fontName, fontName))
        return;
    emit fontNameChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setVariableAxes(const VariableAxes& axes)
{
    if (!assignIfChanged(m_variableAxes, axes))
        return;
    emit variableAxesChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setFontStyle(EditorTypes::FontStyle fontStyle)
{
    if (!assignIfChanged(m_fontStyle, fontStyle))
        return;
    emit fontStyleChanged();
    // largestWordWidthChanged is left out because measuringFont does not read the style; it uses
    // the name, weight, size and italic toggle.
    updateBoundsFromFontSize();
}

void TextAnnotation::setFontSize(double fontSize)
{
    // The limits come from the fontSize class info, 8 to 300 in this class, so 500 is stored as
    // 300 and 3 as 8. Clamping before the comparison means a second request for 500 emits nothing.
    const double clamped = clampFontSize(fontSize, classInfoNumber("fontSize.min", 8.0),
                                         classInfoNumber("fontSize.max", 200.0));
    if (!assignIfChanged(m_fontSize, clamped))
        return;
    emit fontSizeChanged();
    updateBoundsFromFontSize();
    emit largestWordWidthChanged();
}

void TextAnnotation::setTextAlignment(const ToggleOption& option)
{
    if (!assignIfChanged(m_textAlignment, TextToggleOptions::singleAlignment(option, TextToggleOptions::Left)))
        return;
    emit textAlignmentChanged();
}

void TextAnnotation::setTextAlignment(int index)
{
    // Borrowing the current options lets singleAlignment check the index against them: with three
    // options, 2 selects Right and 3 falls back to Left.
    ToggleOption option;
    option.options = m_textAlignment.options;
    option.indices = {index};
    setTextAlignment(option);
}

void TextAnnotation::setTextFormatting(const ToggleOption& option)
{
    if (option == m_textFormatting)
        return;
    // The old italic state must be read before m_textFormatting is overwritten, and the new value
    // stored before the fit, because measuringFont reads italic from it. Turning on underline
    // alone at weight 500 still sets the weight to 400 and refits the box.
    const bool wasItalic = TextToggleOptions::isSelected(m_textFormatting, TextToggleOptions::Italic);
    m_textFormatting = option;
    // Bold lives in the weight axis, so any formatting change sets the weight to regular or bold.
    const double weight = TextToggleOptions::isSelected(option, TextToggleOptions::Bold) ? kBoldWeight
                                                                                          : kRegularWeight;
    const bool weightChanged = m_variableAxes.weight != weight;
    const bool italicChanged = wasItalic != TextToggleOptions::isSelected(option, TextToggleOptions::Italic);
    if (weightChanged) {
        m_variableAxes.weight = weight;
        emit variableAxesChanged();
    }
    // Italic is measured too, so it resizes the box just as the weight does.
    if (weightChanged || italicChanged) {
        updateBoundsFromFontSize();
        emit largestWordWidthChanged();
    }
    emit textFormattingChanged();
}

void TextAnnotation::setColor(const QColor& color)
{
    if (!assignIfChanged(m_color, color))
        return;
    emit colorChanged();
}

void TextAnnotation::setWidthCommitted(bool committed)
{
    if (!assignIfChanged(m_widthCommitted, committed))
        return;
    emit widthCommittedChanged();
}

void TextAnnotation::setShadowEnabled(bool enabled)
{
    if (!assignIfChanged(m_shadowEnabled, enabled))
        return;
    emit shadowEnabledChanged();
}

void TextAnnotation::commitWidth()
{
    setWidthCommitted(true);
}

QFont TextAnnotation::measuringFont() const
{
    // The cast drops the fraction, so a size of 24.9 is measured as 24.
    return AnnotationFonts::font(m_fontName, m_variableAxes.weight, static_cast<int>(m_fontSize),
                                 TextToggleOptions::isSelected(m_textFormatting, TextToggleOptions::Italic));
}

QSizeF TextAnnotation::measureText(double maxWidth) const
{
    const QFontMetricsF metrics(measuringFont());
    if (maxWidth > 0) {
        // Word wrapping only works when every word fits the line; narrower boxes break anywhere,
        // as the renderer does.
        const double largestWord = calculateLargestWordWidth();
        // With a widest word of 80, a maxWidth of 80 wraps between words and one of 60 breaks
        // inside them. Text of spaces alone has a widest word of 0 and takes the break-anywhere
        // path.
        const int wrap = largestWord > 0 && maxWidth >= largestWord ? Qt::TextWordWrap : Qt::TextWrapAnywhere;
        return metrics.boundingRect(QRectF(0, 0, maxWidth, WRAP_LAYOUT_HEIGHT), wrap | Qt::AlignTop | Qt::AlignLeft,
                                    m_text)
            .size();
    }
    // Without a limit only newlines split the text, and empty lines count: "ab" followed by a
    // newline gives two lines, so twice the line height and the width of "ab".
    const QStringList lines = m_text.split(QLatin1Char('\n'));
    double width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    return QSizeF(width, metrics.height() * lines.size());
}

double TextAnnotation::calculateLargestWordWidth() const
{
    if (m_text.isEmpty())
        return 0;
    const QFontMetricsF metrics(measuringFont());
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    double widest = 0;
    const QStringList words = m_text.split(whiteSpace, Qt::SkipEmptyParts);
    for (const QString& word : words)
        widest = std::max(widest, metrics.horizontalAdvance(word));
    if (!words.isEmpty())
        return widest;
    for (const QChar character : m_text) {
        if (!character.isSpace())
            widest = std::max(widest, metrics.horizontalAdvance(character));
    }
    return widest;
}

void TextAnnotation::updateBoundsFromFontSize()
{
    // Without a font name or a positive size there is nothing to measure. During loading the
    // stored corners must survive until the map has been read.
    if (m_loadingFromCbor || m_fontName.isEmpty() || m_fontSize <= 0)
        return;
    // Fonts exist only in a GUI application; without one (command-line tools that read or write
    // documents) the box keeps the bounds it has.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;

    // The width is read before the corners are rewritten. The smaller coordinates become the
    // start, so a box dragged inside out comes back with its start at the top left.
    const double currentWidth = std::abs(m_endPoint.x() - m_startPoint.x());
    const QPointF start(std::min(m_startPoint.x(), m_endPoint.x()), std::min(m_startPoint.y(), m_endPoint.y()));
    QSizeF size;
    if (m_text.isEmpty()) {
        const QFontMetricsF metrics(measuringFont());
        // An empty box is one line high and, unless a width is committed, five average characters
        // wide, so it does not shrink to nothing.
        const double width = currentWidth > 0 && m_widthCommitted ? currentWidth : 5 * metrics.averageCharWidth();
        size = QSizeF(width, metrics.height());
    } else if (m_widthCommitted) {
        // A committed width is kept and only the height follows the text. A committed box of width
        // 0 has nothing to wrap to and takes the unwrapped size.
        size = currentWidth > 0 ? QSizeF(currentWidth, measureText(currentWidth).height()) : measureText(0);
    } else {
        // The margin is a tenth of the font size but at least 4: size 24 gives 4 and size 60 gives
        // 6. Measuring again at the final width gives the right height when the 2000 cap forces
        // the text to wrap.
        const double margin = std::max(0.1 * m_fontSize, 4.0);
        const double width = std::min(measureText(0).width() + margin, MAX_AUTO_WIDTH);
        size = QSizeF(width, measureText(width).height());
    }

    const bool startMoved = start != m_startPoint;
    m_startPoint = start;
    m_endPoint = start + QPointF(size.width(), size.height());
    if (!m_text.isEmpty()) {
        const bool clamped = size.height() > MAX_TEXT_HEIGHT;
        if (clamped)
            m_endPoint.setY(start.y() + MAX_TEXT_HEIGHT);
        setHeightClamped(clamped);
    }
    // The start signal goes out only if normalizing moved the corner, while the other two follow
    // every completed fit, even one that changed nothing.
    if (startMoved)
        emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
}

void TextAnnotation::setHeightClamped(bool clamped)
{
    if (!assignIfChanged(m_isHeightClamped, clamped))
        return;
    emit isHeightClampedChanged();
}

// The lookup starts from the object's runtime class. A value that does not convert to a number
// yields the fallback instead of 0.
double TextAnnotation::classInfoNumber(const char* key, double fallback) const
{
    bool ok = false;
    const double value =
        PropertyMetadataCollector::getClassInfo(metaObject(), QString::fromLatin1(key)).toDouble(&ok);
    return ok ? value : fallback;
}

QString TextAnnotation::type() const
{
    return EditorTypes::textType();
}

void TextAnnotation::finalizeCreation()
{
    // A box that is still empty gets its one-line size before the base class completes the
    // creation.
    if (m_text.isEmpty())
        updateBoundsFromFontSize();
    Annotation::finalizeCreation();
}

AnnotationSpec TextAnnotation::spec() const
{
    AnnotationSpec spec;
    spec.tooltip = QStringLiteral("Draw Text");
    spec.icon = QStringLiteral("icons/text.qml");
    spec.cursor = Qt::IBeamCursor;
    // One point is enough, since fitting supplies the opposite corner.
    spec.requiredPoints = 1;
    spec.controlPointVisibility = static_cast<int>(EditorTypes::ControlPointVisibility::Hidden);
    spec.showBoundingBox = true;
    spec.editable = true;
    spec.needsKeyboardFocus = true;
    spec.defaultsGroup = QStringLiteral("text");
    return spec;
}

QList<ControlPoint> TextAnnotation::getControlPoints() const
{
    return BoxGeometry::cornerControlPoints(m_startPoint, m_endPoint);
}

bool TextAnnotation::updateControlPoint(const QString& id, const QPointF& position)
{
    if (id == QLatin1String("start")) {
        m_startPoint = position;
        emit startPointChanged();
        emit geometryChanged();
    } else if (id == QLatin1String("end")) {
        m_endPoint = position;
        emit endPointChanged();
        emit geometryChanged();
        // Dragging the end corner scales the font to the box; the bounds follow on the next edit.
        const QSizeF natural = measureText(0);
        // The smaller ratio wins so that the text fits both ways: 100 by 30 at size 24, dragged to
        // 200 by 45, gives ratios 2 and 1.5, hence size 36. A corner dragged past the start gives
        // a negative scale, which clamps to 8. Empty text has width 0 and keeps its size. The size
        // is assigned directly because setFontSize would refit the box and undo the drag.
        if (natural.width() > 0 && natural.height() > 0) {
            const QPointF extent = m_endPoint - m_startPoint;
            const double scale = std::min(extent.x() / natural.width(), extent.y() / natural.height());
            const double size = clampFontSize(scale * m_fontSize, kMinScaledFontSize, kMaxScaledFontSize);
            if (assignIfChanged(m_fontSize, size))
                emit fontSizeChanged();
        }
    } else {
        return false;
    }
    emit controlPointUpdated(id, position);
    return true;
}

void TextAnnotation::onControlPointChanged(const QString&)
{
}

bool TextAnnotation::updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source)
{
    using Source = EditorTypes::ResizeSource;
    if (source == Source::None)
        return BoxGeometry::setCornersFromBounds(*this, bounds);
    const auto [topLeft, bottomRight] = BoxGeometry::normalizedCorners(bounds);
    const QRectF target(topLeft, bottomRight);
    switch (source) {
    case Source::East:
    case Source::West: {
        // A side handle sets the width; the text wraps to it and the width stays from now on.
        const double height = measureText(target.width()).height();
        // Only the left edge and the width follow the handle; the top stays at the current start.
        m_startPoint.setX(topLeft.x());
        m_endPoint = QPointF(topLeft.x() + target.width(), m_startPoint.y() + std::min(height, MAX_TEXT_HEIGHT));
        setHeightClamped(height > MAX_TEXT_HEIGHT);
        setWidthCommitted(true);
        break;
    }
    case Source::SouthEast:
        // This corner changes the horizontal extent alone; the top, the bottom, the font size and
        // the committed flag stay as they are.
        m_startPoint.setX(topLeft.x());
        m_endPoint.setX(topLeft.x() + target.width());
        break;
    default: {
        const QPointF currentSize = m_endPoint - m_startPoint;
        // Dragging a box from height 30 to 60 at size 24 gives size 48. A height change of 0.1 or
        // less counts as a move, which keeps the current box size.
        if (currentSize.y() > 0 && std::abs(target.height() - currentSize.y()) > 0.1) {
            // The other handles scale the font with the height; the box then takes the text's height.
            const double size = clampFontSize(target.height() / currentSize.y() * m_fontSize,
                                              kMinScaledFontSize, kMaxScaledFontSize);
            m_startPoint = topLeft;
            emit startPointChanged();
            // The old width is carried over so that a committed width survives the fit, which then
            // fills in the height. The start signal is emitted by hand above because the fit will
            // find the start already in place.
            m_endPoint = QPointF(topLeft.x() + currentSize.x(), topLeft.y());
            // setFontSize returns early when the size is unchanged, for instance when it is
            // already clamped at 200, so the fit is called directly; otherwise the box would be
            // left with height 0.
            if (qFuzzyCompare(size, m_fontSize))
                updateBoundsFromFontSize();
            else
                setFontSize(size);
            return true;
        }
        m_startPoint = topLeft;
        m_endPoint = topLeft + currentSize;
        break;
    }
    }
    emit startPointChanged();
    emit endPointChanged();
    emit geometryChanged();
    return true;
}

bool TextAnnotation::containsPoint(const QPointF& point, double toleranceScale) const
{
    // The corners are normalized because a dragged handle can leave the end point left of or above
    // the start.
    return BoxGeometry::isInsideGrown(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), point,
                                      getScaledTolerance(kHitTolerance, toleranceScale));
}

bool TextAnnotation::intersectsRect(const QRectF& rect) const
{
    return BoxGeometry::overlaps(BoxGeometry::normalizedBox(m_startPoint, m_endPoint), rect);
}

void TextAnnotation::fromCbor(const QCborMap& map)
{
    // Setters that run during loading must not replace the stored corners with a fit to
    // half-loaded values. The flag has to drop before the last call, since
    // updateBoundsFromFontSize returns at once while it is set.
    m_loadingFromCbor = true;
    Annotation::fromCbor(withTextCut(map, MaxTextLength));
    m_loadingFromCbor = false;
    updateBoundsFromFontSize();
}
