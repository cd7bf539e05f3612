#pragma once

#include "annotation.h"
#include "boxgeometry.h"
#include "toggleoption.h"

#include <QColor>
#include <QSizeF>

// A coloured note card whose text size is fitted to the card. Typing grows the card between its
// base height and twice that; a text that does not fit even at the smallest size is refused, and
// resizes keep the card wide enough for its text.
class StickyNoteAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged DESIGNABLE false)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged STORED false DESIGNABLE false)
    Q_PROPERTY(ToggleOption textAlignment READ textAlignment WRITE setTextAlignment NOTIFY textAlignmentChanged)
    Q_PROPERTY(ToggleOption textFormatting READ textFormatting WRITE setTextFormatting NOTIFY textFormattingChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)
    // What computeFittedFontSize() gives, changed with the card's size, its text or the text's formatting.
    Q_PROPERTY(double fittedFontSize READ computeFittedFontSize NOTIFY fittedFontSizeChanged STORED false
                   DESIGNABLE false)

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Top-left corner of note")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Bottom-right corner of note")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("text.displayName", "Text")
    Q_CLASSINFO("text.tooltip", "Note content")
    Q_CLASSINFO("text.icon", "")
    Q_CLASSINFO("text.uiOrder", "0")
    Q_CLASSINFO("text.group", "")
    Q_CLASSINFO("fontSize.displayName", "Size")
    Q_CLASSINFO("fontSize.tooltip", "Font size")
    Q_CLASSINFO("fontSize.icon", "")
    Q_CLASSINFO("fontSize.min", "8.0")
    Q_CLASSINFO("fontSize.max", "300.0")
    Q_CLASSINFO("fontSize.uiOrder", "0")
    Q_CLASSINFO("fontSize.group", "")
    Q_CLASSINFO("textAlignment.displayName", "Alignment")
    Q_CLASSINFO("textAlignment.tooltip", "Text alignment")
    Q_CLASSINFO("textAlignment.icon", "")
    Q_CLASSINFO("textAlignment.uiOrder", "2")
    Q_CLASSINFO("textAlignment.group", "")
    Q_CLASSINFO("textFormatting.displayName", "Formatting")
    Q_CLASSINFO("textFormatting.tooltip", "Text formatting")
    Q_CLASSINFO("textFormatting.icon", "")
    Q_CLASSINFO("textFormatting.uiOrder", "3")
    Q_CLASSINFO("textFormatting.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Note background color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    // The most UTF-16 code units the note holds: the editor stops typing there and a loaded text is cut to it.
    enum Limits { MaxTextLength = 500 };
    Q_ENUM(Limits)

    static constexpr double BASE_WIDTH = 175.0;
    static constexpr double BASE_HEIGHT = 200.0;
    static constexpr double BASE_ASPECT = BASE_WIDTH / BASE_HEIGHT;
    // The inner margin on every side of the card.
    static constexpr double NOTE_PADDING = 24.0;
    static constexpr int MIN_FONT_SIZE = 12;
    static constexpr double MIN_CARD_WIDTH = 80.0;
    static constexpr int MAX_CARD_WIDTH = 4096;

    explicit StickyNoteAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    QString text() const { return m_text; }
    // Grows or shrinks the card to the text; refuses, leaving everything as it was, a text that
    // cannot fit even at the smallest size within twice the base height.
    void setText(const QString& text);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize);
    ToggleOption textAlignment() const { return m_textAlignment; }
    void setTextAlignment(const ToggleOption& option);
    ToggleOption textFormatting() const { return m_textFormatting; }
    void setTextFormatting(const ToggleOption& option);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    // The pixel size to draw the current text in the current card.
    Q_INVOKABLE double computeFittedFontSize() const;
    // The height of the current text at that pixel size in the card's inner width.
    Q_INVOKABLE double measureTextHeight(double atFontSize) const;
    // The card height the candidate text needs at the current width, or -1 when it cannot be placed.
    Q_INVOKABLE double computeTargetHeight(const QString& candidateText) const;
    // The smallest card width of that width-to-height ratio at which the text fits at the smallest size.
    double computeMinWidth(double aspectRatio);

    QString type() const override;
    void finalizeCreation() override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceScale) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;

signals:
    void startPointChanged();
    void endPointChanged();
    void textChanged();
    void fontSizeChanged();
    void textAlignmentChanged();
    void textFormattingChanged();
    void colorChanged();
    void shadowEnabledChanged();
    void fittedFontSizeChanged();

private:
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);

    QSizeF measureNoteText(const QString& text, double pixelSize, double maxWidth) const;
    int fitFontSize(const QString& text, double innerWidth, double innerHeight, int largestSize) const;
    double cardWidth() const;
    double cardHeight() const;

    QPointF m_startPoint;
    QPointF m_endPoint{BASE_WIDTH, BASE_HEIGHT};
    QString m_text;
    double m_fontSize = 24.0;
    ToggleOption m_textAlignment;
    ToggleOption m_textFormatting;
    QColor m_color{0xFC, 0xE1, 0x9C};
    bool m_shadowEnabled = true;
    QString m_minWidthCacheText;
    double m_minWidthCacheAspect = 0;
    double m_minWidthCacheResult = 0;
    bool m_loadingFromCbor = false;
};
