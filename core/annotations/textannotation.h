/*
 * Declares a text annotation whose state splits into inputs, such as the text, the font and the
 * committed width, and results, namely the corners and the clamp flag, which
 * updateBoundsFromFontSize derives from them. The Q_PROPERTY entries expose the values with their
 * change signals. The Q_CLASSINFO entries, keyed by property and attribute, hold labels, icons and
 * ordering; fontSize.min and fontSize.max also bound setFontSize, so editing them changes
 * behaviour and not just the display. largestWordWidth and isHeightClamped are computed, so they
 * have no setter and are marked as not stored.
 */
#pragma once

#include "annotation.h"
#include "boxgeometry.h"
#include "toggleoption.h"
#include "variableaxes.h"

#include <QColor>
#include <QFont>
#include <QSizeF>

// A box of plain text. The box is as tall as the laid-out text and as wide as the text needs until
// the user drags a width; from then on the width stays and the text wraps inside it.
class TextAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged DESIGNABLE false)
    Q_PROPERTY(QString fontName READ fontName WRITE setFontName NOTIFY fontNameChanged DESIGNABLE false)
    Q_PROPERTY(VariableAxes variableAxes READ variableAxes WRITE setVariableAxes NOTIFY variableAxesChanged
                   DESIGNABLE false)
    Q_PROPERTY(EditorTypes::FontStyle fontStyle READ fontStyle WRITE setFontStyle NOTIFY fontStyleChanged)
    Q_PROPERTY(double fontSize READ fontSize WRITE setFontSize NOTIFY fontSizeChanged)
    Q_PROPERTY(ToggleOption textAlignment READ textAlignment WRITE setTextAlignment NOTIFY textAlignmentChanged)
    Q_PROPERTY(ToggleOption textFormatting READ textFormatting WRITE setTextFormatting NOTIFY textFormattingChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool widthCommitted READ widthCommitted WRITE setWidthCommitted NOTIFY widthCommittedChanged
                   DESIGNABLE false)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)
    Q_PROPERTY(double largestWordWidth READ largestWordWidth NOTIFY largestWordWidthChanged STORED false
                   DESIGNABLE false)
    Q_PROPERTY(bool isHeightClamped READ isHeightClamped NOTIFY isHeightClampedChanged STORED false
                   DESIGNABLE false)

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Top-left corner of text")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Bottom-right corner of text")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("text.displayName", "Text")
    Q_CLASSINFO("text.tooltip", "Text content")
    Q_CLASSINFO("text.icon", "")
    Q_CLASSINFO("text.uiOrder", "0")
    Q_CLASSINFO("text.group", "")
    Q_CLASSINFO("fontName.displayName", "Font Name")
    Q_CLASSINFO("fontName.tooltip", "Font family name")
    Q_CLASSINFO("fontName.icon", "")
    Q_CLASSINFO("fontName.uiOrder", "0")
    Q_CLASSINFO("fontName.group", "")
    Q_CLASSINFO("variableAxes.displayName", "Variable Axes")
    Q_CLASSINFO("variableAxes.tooltip", "Variable font axes (weight, width, optical size)")
    Q_CLASSINFO("variableAxes.icon", "")
    Q_CLASSINFO("variableAxes.uiOrder", "0")
    Q_CLASSINFO("variableAxes.group", "")
    Q_CLASSINFO("fontStyle.displayName", "Font")
    Q_CLASSINFO("fontStyle.tooltip", "Font style")
    Q_CLASSINFO("fontStyle.icon", "icons/font_selection.qml")
    Q_CLASSINFO("fontStyle.uiOrder", "1")
    Q_CLASSINFO("fontStyle.group", "")
    Q_CLASSINFO("fontSize.displayName", "Size")
    Q_CLASSINFO("fontSize.tooltip", "Font size")
    Q_CLASSINFO("fontSize.icon", "icons/font_size.qml")
    Q_CLASSINFO("fontSize.min", "8.0")
    Q_CLASSINFO("fontSize.max", "300.0")
    Q_CLASSINFO("fontSize.uiOrder", "2")
    Q_CLASSINFO("fontSize.group", "")
    Q_CLASSINFO("textAlignment.displayName", "Alignment")
    Q_CLASSINFO("textAlignment.tooltip", "Text alignment")
    Q_CLASSINFO("textAlignment.icon", "")
    Q_CLASSINFO("textAlignment.uiOrder", "3")
    Q_CLASSINFO("textAlignment.group", "")
    Q_CLASSINFO("textFormatting.displayName", "Formatting")
    Q_CLASSINFO("textFormatting.tooltip", "Text formatting")
    Q_CLASSINFO("textFormatting.icon", "")
    Q_CLASSINFO("textFormatting.uiOrder", "4")
    Q_CLASSINFO("textFormatting.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Text color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("widthCommitted.displayName", "Width Committed")
    Q_CLASSINFO("widthCommitted.tooltip", "Width constraint committed")
    Q_CLASSINFO("widthCommitted.icon", "")
    Q_CLASSINFO("widthCommitted.uiOrder", "0")
    Q_CLASSINFO("widthCommitted.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

public:
    // The most UTF-16 code units the box holds: the editor stops typing there and a loaded text is cut to it.
    enum Limits { MaxTextLength = 2500 };
    // Puts the enum in the meta-object, so QML can read by name the same limit that fromCbor cuts
    // to.
    Q_ENUM(Limits)

    // The greatest height the box takes; taller text is cut and isHeightClamped tells the renderer.
    static constexpr double MAX_TEXT_HEIGHT = 2048.0;
    // The greatest width that automatic sizing gives.
    static constexpr double MAX_AUTO_WIDTH = 2000.0;
    // The height of the layout rectangle for wrapped measuring.
    static constexpr double WRAP_LAYOUT_HEIGHT = 10000.0;

    explicit TextAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    // Moves this corner alone; the end point stays, so the box changes its size rather than its
    // position.
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    QString text() const { return m_text; }
    // Stores text of any length; MaxTextLength is applied on loading and by the editor, not here.
    void setText(const QString& text);
    QString fontName() const { return m_fontName; }
    void setFontName(const QString& fontName);
    VariableAxes variableAxes() const { return m_variableAxes; }
    // Replaces the axes as a whole, though measuring reads only the weight. The Bold toggle is
    // left as it is.
    void setVariableAxes(const VariableAxes& axes);
    EditorTypes::FontStyle fontStyle() const { return m_fontStyle; }
    void setFontStyle(EditorTypes::FontStyle fontStyle);
    double fontSize() const { return m_fontSize; }
    void setFontSize(double fontSize);
    ToggleOption textAlignment() const { return m_textAlignment; }
    // Alignment plays no part in measuring, so the box is not refitted.
    void setTextAlignment(const ToggleOption& option);
    ToggleOption textFormatting() const { return m_textFormatting; }
    void setTextFormatting(const ToggleOption& option);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool widthCommitted() const { return m_widthCommitted; }
    // Only flips the flag. The box keeps its size until the next fit, which then holds the present
    // width or, after false, goes back to an automatic one.
    void setWidthCommitted(bool committed);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);
    // Measured afresh on each read, so setters that change the text or the measuring font have to
    // emit largestWordWidthChanged, or bindings would keep an old width.
    double largestWordWidth() const { return calculateLargestWordWidth(); }
    // Brought up to date when a box with text is fitted or a side handle is dragged.
    bool isHeightClamped() const { return m_isHeightClamped; }

    // The size of the laid-out text: wrapped inside maxWidth when it is above 0, else line by line.
    QSizeF measureText(double maxWidth) const;
    // The advance of the widest word (or, without words, of the widest visible character).
    double calculateLargestWordWidth() const;
    // Fits the box to the text and font, keeping a committed width.
    void updateBoundsFromFontSize();

    QString type() const override;
    void finalizeCreation() override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    // Accepts the ids "start" and "end"; another id returns false and emits nothing.
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    // East and West commit a width, SouthEast changes the width without committing it, and handles
    // without a case of their own scale the font or move the box.
    bool updateFromBounds(const QRectF& bounds, EditorTypes::ResizeSource source) override;
    bool containsPoint(const QPointF& point, double toleranceScale) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;

signals:
    void startPointChanged();
    void endPointChanged();
    void textChanged();
    void fontNameChanged();
    void variableAxesChanged();
    void fontStyleChanged();
    void fontSizeChanged();
    void textAlignmentChanged();
    void textFormattingChanged();
    void colorChanged();
    void widthCommittedChanged();
    void shadowEnabledChanged();
    void largestWordWidthChanged();
    void isHeightClampedChanged();

private:
    // The helper receives this object itself and, as a friend, can reach the private corners.
    template <typename Box>
    friend bool BoxGeometry::setCornersFromBounds(Box&, const QRectF&);

    // Private to C++ callers, yet Q_INVOKABLE records it in the meta-object, so
    // QMetaObject::invokeMethod can find it by name. A search for direct calls therefore does not
    // show whether it is used.
    Q_INVOKABLE void setTextAlignment(int index);
    Q_INVOKABLE void commitWidth();

    // The font that measuring is based on. A new property that affects glyph widths has to be fed
    // in here, and its setter has to refit the box.
    QFont measuringFont() const;
    void setHeightClamped(bool clamped);
    double classInfoNumber(const char* key, double fallback) const;

    // The top left corner after a fit. Dragging a corner can leave it right of or below the end
    // point until the next fit.
    QPointF m_startPoint;
    // This default size lasts only where no fit runs, as in a program without a GUI application.
    QPointF m_endPoint{100.0, 50.0};
    QString m_text;
    // An empty name stops the box from being fitted.
    QString m_fontName{QStringLiteral("Inter")};
    // Its weight carries Bold: setTextFormatting writes 400 or 700 into it.
    VariableAxes m_variableAxes;
    EditorTypes::FontStyle m_fontStyle = EditorTypes::FontStyle::Standard;
    double m_fontSize = 24.0;
    // The constructor and both setters leave exactly one selected index here.
    ToggleOption m_textAlignment;
    // Several entries can be selected at once. Italic is read from here when measuring, whereas
    // Bold acts through the weight axis.
    ToggleOption m_textFormatting;
    QColor m_color{0xA2, 0xEA, 0xEB};
    // False lets a fit choose the width; true makes it keep the present one.
    bool m_widthCommitted = false;
    bool m_shadowEnabled = true;
    bool m_isHeightClamped = false;
    // True only while fromCbor runs the base class loader; it turns updateBoundsFromFontSize into
    // a no-op.
    bool m_loadingFromCbor = false;
};
