/*
 * Describes an arrow annotation to Qt and QML: property metadata, accessors, hit testing and edit
 * handles. The values that determine the outline live together in one ArrowGeometry::Shape, while
 * style, colour and shadow are separate members. Getters read these members directly, and
 * geometry() hands the shape to ArrowGeometry, which does the curve and outline arithmetic. Each
 * property has a change signal, so whatever writes a member has to be followed by the matching
 * signal before bindings see the new value. The private drag helpers take a handle id and a
 * position, and some also take the field and signal to use.
 */
#pragma once

#include "annotation.h"
#include "arrowgeometry.h"

#include <QColor>
#include <QPointF>
#include <QVariantList>

// A filled, tapered arrow from a tail (start point) to a tip (end point), optionally bent into a
// quadratic curve through a control point and optionally headed at both ends.
class ArrowAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("style.displayName", "Style")
    Q_CLASSINFO("style.tooltip", "Arrow head and tail preset")
    Q_CLASSINFO("style.icon", "")
    Q_CLASSINFO("style.uiOrder", "0")
    Q_CLASSINFO("style.group", "")
    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "Starting point of the arrow")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Ending point of the arrow")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("controlPoint.displayName", "Control Point")
    Q_CLASSINFO("controlPoint.tooltip", "Control point for curved arrow")
    Q_CLASSINFO("controlPoint.icon", "")
    Q_CLASSINFO("controlPoint.uiOrder", "0")
    Q_CLASSINFO("controlPoint.group", "")
    Q_CLASSINFO("strokeWidth.displayName", "Width")
    Q_CLASSINFO("strokeWidth.tooltip", "Body width")
    Q_CLASSINFO("strokeWidth.icon", "icons/stroke_width.qml")
    Q_CLASSINFO("strokeWidth.min", "2.0")
    Q_CLASSINFO("strokeWidth.max", "500.0")
    Q_CLASSINFO("strokeWidth.uiOrder", "0")
    Q_CLASSINFO("strokeWidth.group", "")
    Q_CLASSINFO("taperRatio.displayName", "Taper")
    Q_CLASSINFO("taperRatio.tooltip", "Tail taper amount")
    Q_CLASSINFO("taperRatio.icon", "")
    Q_CLASSINFO("taperRatio.min", "0.0")
    Q_CLASSINFO("taperRatio.max", "2.0")
    Q_CLASSINFO("taperRatio.uiOrder", "0")
    Q_CLASSINFO("taperRatio.group", "")
    Q_CLASSINFO("headTaperRatio.displayName", "Head Taper")
    Q_CLASSINFO("headTaperRatio.tooltip", "Head base taper amount")
    Q_CLASSINFO("headTaperRatio.icon", "")
    Q_CLASSINFO("headTaperRatio.min", "0.0")
    Q_CLASSINFO("headTaperRatio.max", "1.0")
    Q_CLASSINFO("headTaperRatio.uiOrder", "0")
    Q_CLASSINFO("headTaperRatio.group", "")
    Q_CLASSINFO("headTaperOffset.displayName", "Head Taper Offset")
    Q_CLASSINFO("headTaperOffset.tooltip", "Head base offset toward tip")
    Q_CLASSINFO("headTaperOffset.icon", "")
    Q_CLASSINFO("headTaperOffset.min", "0.0")
    Q_CLASSINFO("headTaperOffset.max", "0.8")
    Q_CLASSINFO("headTaperOffset.uiOrder", "0")
    Q_CLASSINFO("headTaperOffset.group", "")
    Q_CLASSINFO("headWidthRatio.displayName", "Head Width")
    Q_CLASSINFO("headWidthRatio.tooltip", "Head width multiplier")
    Q_CLASSINFO("headWidthRatio.icon", "")
    Q_CLASSINFO("headWidthRatio.min", "0.5")
    Q_CLASSINFO("headWidthRatio.max", "5.0")
    Q_CLASSINFO("headWidthRatio.uiOrder", "0")
    Q_CLASSINFO("headWidthRatio.group", "")
    Q_CLASSINFO("headLengthRatio.displayName", "Head Length")
    Q_CLASSINFO("headLengthRatio.tooltip", "Head length multiplier")
    Q_CLASSINFO("headLengthRatio.icon", "")
    Q_CLASSINFO("headLengthRatio.min", "0.3")
    Q_CLASSINFO("headLengthRatio.max", "3.0")
    Q_CLASSINFO("headLengthRatio.uiOrder", "0")
    Q_CLASSINFO("headLengthRatio.group", "")
    Q_CLASSINFO("rounded.displayName", "Rounded")
    Q_CLASSINFO("rounded.tooltip", "Round arrow corners")
    Q_CLASSINFO("rounded.icon", "")
    Q_CLASSINFO("rounded.uiOrder", "1")
    Q_CLASSINFO("rounded.group", "")
    Q_CLASSINFO("hasDoubleHead.displayName", "Double Head")
    Q_CLASSINFO("hasDoubleHead.tooltip", "Add arrow head at both ends")
    Q_CLASSINFO("hasDoubleHead.icon", "")
    Q_CLASSINFO("hasDoubleHead.uiOrder", "2")
    Q_CLASSINFO("hasDoubleHead.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Annotation color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF controlPoint READ controlPoint WRITE setControlPoint NOTIFY controlPointChanged
                   DESIGNABLE false)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY strokeWidthChanged DESIGNABLE false)
    Q_PROPERTY(double taperRatio READ taperRatio WRITE setTaperRatio NOTIFY taperRatioChanged DESIGNABLE false)
    Q_PROPERTY(double headTaperRatio READ headTaperRatio WRITE setHeadTaperRatio NOTIFY headTaperRatioChanged
                   DESIGNABLE false)
    Q_PROPERTY(double headTaperOffset READ headTaperOffset WRITE setHeadTaperOffset NOTIFY headTaperOffsetChanged
                   DESIGNABLE false)
    Q_PROPERTY(double headWidthRatio READ headWidthRatio WRITE setHeadWidthRatio NOTIFY headWidthRatioChanged
                   DESIGNABLE false)
    Q_PROPERTY(double headLengthRatio READ headLengthRatio WRITE setHeadLengthRatio NOTIFY headLengthRatioChanged
                   DESIGNABLE false)
    Q_PROPERTY(bool rounded READ rounded WRITE setRounded NOTIFY roundedChanged)
    Q_PROPERTY(bool hasDoubleHead READ hasDoubleHead WRITE setHasDoubleHead NOTIFY hasDoubleHeadChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)
    // The outline computePolygonVertices() gives: every change of one of its inputs is a geometry change.
    Q_PROPERTY(QVariantList polygonVertices READ computePolygonVertices NOTIFY geometryChanged STORED false
                   DESIGNABLE false)

public:
    // The integer values are written out, so reordering the names does not change them. Code
    // holding a plain number depends on that.
    enum class Style { Normal = 0, Pointy = 1, Fancy = 2 };
    // Registers the enumerator names with the meta-object system, which lets QML and QMetaEnum
    // convert between name and value.
    Q_ENUM(Style)

    static constexpr const char* TAPER_RIGHT_POINT_ID = "taperRight";
    // These ids are plain C strings, while the handle methods below take a QString, so they are
    // converted where the two meet.
    static constexpr const char* HEAD_TAPER_LEFT_POINT_ID = "headTaperLeft";
    static constexpr const char* HEAD_TAPER_RIGHT_POINT_ID = "headTaperRight";
    static constexpr const char* HEAD_WIDTH_LEFT_POINT_ID = "headWidthLeft";
    static constexpr const char* HEAD_WIDTH_RIGHT_POINT_ID = "headWidthRight";

    explicit ArrowAnnotation(QObject* parent = nullptr);

    // The style never reaches ArrowGeometry, which is built from m_shape alone. A preset can alter
    // the outline only through the shape's own fields.
    Style style() const { return m_style; }
    void setStyle(Style style);
    QPointF startPoint() const { return m_shape.start; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_shape.end; }
    void setEndPoint(const QPointF& point);
    // Gives the stored point, which may stand for "not bent": ArrowGeometry treats (0, 0), or a
    // point equal to the start, as unset and uses the midpoint. With start (10, 10) and end (30,
    // 10) that is (20, 10), although this getter still returns the stored value.
    QPointF controlPoint() const { return m_shape.control; }
    void setControlPoint(const QPointF& point);
    // This is the full body width. ArrowGeometry works with half of it on each side of the centre
    // line, so 20 becomes 10 and 10.
    double strokeWidth() const { return m_shape.strokeWidth; }
    void setStrokeWidth(double width);
    // Scales the body's half width at the tail: width 20 with ratio 0.5 leaves 5 on each side, and
    // a ratio above 1 flares the tail. It has no effect on a double-headed outline, which uses the
    // neck width at both ends.
    double taperRatio() const { return m_shape.taperRatio; }
    void setTaperRatio(double ratio);
    // Sets the body width where it meets the head, and also limits headTaperOffset, because the
    // offset used is at most 1 minus this ratio.
    double headTaperRatio() const { return m_shape.headTaperRatio; }
    void setHeadTaperRatio(double ratio);
    // A fraction of the head length, not a distance. The stored value can exceed the one drawn:
    // offset 0.5 with head taper 0.7 is drawn as 0.3.
    double headTaperOffset() const { return m_shape.headTaperOffset; }
    void setHeadTaperOffset(double offset);
    double headWidthRatio() const { return m_shape.headWidthRatio; }
    void setHeadWidthRatio(double ratio);
    // Lengthening the head can also widen it, since ArrowGeometry takes half the head length as a
    // candidate for the head's half width.
    double headLengthRatio() const { return m_shape.headLengthRatio; }
    void setHeadLengthRatio(double ratio);
    // Turning this on changes the number of vertices, not just their positions. A straight
    // single-headed outline has 7 points, 5 of them roundable; at 9 arc points each that gives up
    // to 47.
    bool rounded() const { return m_shape.rounded; }
    void setRounded(bool rounded);
    bool hasDoubleHead() const { return m_shape.doubleHead; }
    void setHasDoubleHead(bool doubleHead);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    // C++ picks a default argument from the static type of the call, so this default should agree
    // with the one in the base class.
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;
    void fromCbor(const QCborMap& map) override;
    // This name matches none of the properties declared above; rounding here is a plain on/off
    // value with no radius per arrow.
    QStringList olderStoredFields() const override { return {QStringLiteral("cornerRadius")}; }

    QPointF effectiveControlPoint() const;
    double computeBaseHeadLength() const;
    double computeHeadLength() const;
    double computeHeadHalfWidth() const;
    QPointF curveNormalAt(double t) const;
    double computeJunctionT(bool atEnd) const;
    // Typed points for C++ callers; the invokable variant below returns a QVariantList, which QML
    // can read as an array.
    QList<QPointF> computePolygonVerticesInternal() const;
    // The outline as a closed polygon (the last vertex joins the first), for the renderer.
    Q_INVOKABLE QVariantList computePolygonVertices() const;

    // Static, so it cannot see m_shape: the caller supplies the control point to use, with the
    // midpoint already substituted for an unbent arrow.
    static QPointF bezierPointAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    static QPointF bezierTangentAt(const QPointF& p0, const QPointF& p1, const QPointF& p2, double t);
    static QList<QPointF> filletCorner(const QPointF& prev, const QPointF& corner, const QPointF& next,
                                       double radius);
    static bool segmentIntersectsRect(const QPointF& p1, const QPointF& p2, const QRectF& rect);

signals:
    // The signals in this block carry no value. Receivers call the getter instead, so the member
    // must be updated before the signal is emitted.
    void styleChanged();
    void startPointChanged();
    void endPointChanged();
    void controlPointChanged();
    void strokeWidthChanged();
    void taperRatioChanged();
    void headTaperRatioChanged();
    void headTaperOffsetChanged();
    void headWidthRatioChanged();
    void headLengthRatioChanged();
    void roundedChanged();
    void hasDoubleHeadChanged();
    void colorChanged();
    void shadowEnabledChanged();

private:
    // Builds a new object on each call. The ArrowGeometry constructor settles the effective
    // control point, so an instance kept across a change of start, end or control would go on
    // using the earlier one.
    ArrowGeometry geometry() const { return ArrowGeometry(m_shape); }
    void straightenToMidpoint();
    // The field is a non-const reference, so a member of m_shape can be passed and changed in
    // place. Field and signal must be a matching pair, such as m_shape.start with
    // startPointChanged.
    void moveEnd(QPointF& field, const QPointF& point, void (ArrowAnnotation::*changed)());
    void announceShapeChange(void (ArrowAnnotation::*changed)());
    bool dragEnd(QPointF& field, const QString& id, const QPointF& position,
                 void (ArrowAnnotation::*changed)());
    // From here to reportOnly the helpers share one signature, so a single pointer-to-member type
    // can refer to each of them. dragEnd does not fit, as it needs a field and a signal too.
    bool dragBend(const QString& id, const QPointF& position);
    bool dragBodyWidth(const QString& id, const QPointF& position);
    bool dragTailTaper(const QString& id, const QPointF& position);
    bool dragHeadTaper(const QString& id, const QPointF& position);
    bool dragHeadWidth(const QString& id, const QPointF& position);
    bool signalAndReturn(const QString& id, const QPointF& position);
    bool reportOnly(const QString& id, const QPointF& position);

    Style m_style = Style::Normal;
    // Backs the getters from startPoint to hasDoubleHead. Assigning to it directly notifies
    // nobody, so the property's signal has to be emitted separately.
    ArrowGeometry::Shape m_shape;
    // No alpha is given, so QColor makes the default fully opaque.
    QColor m_color {0xA2, 0xEA, 0xEB};
    bool m_shadowEnabled = true;
};
