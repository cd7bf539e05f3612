#pragma once

#include "annotation.h"
#include "boxgeometry.h"

#include <QColor>
#include <QPointF>

// A numbered round marker placed with one click. Its local box is always a square of side size;
// the number it shows comes from the document, which counts its counters.
class CounterAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the bounding box")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the bounding box")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("size.displayName", "Size")
    Q_CLASSINFO("size.tooltip", "Counter diameter")
    Q_CLASSINFO("size.icon", "icons/counter_size.qml")
    Q_CLASSINFO("size.min", "10.0")
    Q_CLASSINFO("size.max", "999.0")
    Q_CLASSINFO("size.uiOrder", "0")
    Q_CLASSINFO("size.group", "")
    Q_CLASSINFO("counterStyle.displayName", "Style")
    Q_CLASSINFO("counterStyle.tooltip", "Counter visual style")
    Q_CLASSINFO("counterStyle.icon", "")
    Q_CLASSINFO("counterStyle.uiOrder", "1")
    Q_CLASSINFO("counterStyle.group", "")
    Q_CLASSINFO("color.displayName", "Color")
    Q_CLASSINFO("color.tooltip", "Counter color")
    Q_CLASSINFO("color.icon", "")
    Q_CLASSINFO("color.uiOrder", "100")
    Q_CLASSINFO("color.group", "")
    Q_CLASSINFO("shadowEnabled.displayName", "Shadow")
    Q_CLASSINFO("shadowEnabled.tooltip", "Enable drop shadow")
    Q_CLASSINFO("shadowEnabled.icon", "icons/shadow.qml")
    Q_CLASSINFO("shadowEnabled.uiOrder", "90")
    Q_CLASSINFO("shadowEnabled.group", "shadow")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(double size READ size WRITE setSize NOTIFY sizeChanged)
    Q_PROPERTY(CounterStyle counterStyle READ counterStyle WRITE setCounterStyle NOTIFY counterStyleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool shadowEnabled READ shadowEnabled WRITE setShadowEnabled NOTIFY shadowEnabledChanged)

public:
    enum CounterStyle { Sticker = 0, Filled = 1, Open = 2 };
    Q_ENUM(CounterStyle)

    explicit CounterAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    double size() const { return m_size; }
    // Also moves the box back to the origin; the counter's place on the canvas is the document's.
    void setSize(double size);
    CounterStyle counterStyle() const { return m_counterStyle; }
    void setCounterStyle(CounterStyle style);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool shadowEnabled() const { return m_shadowEnabled; }
    void setShadowEnabled(bool enabled);

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    // Resizes to a square within the class's size limits, keeping the corner or edge opposite the
    // dragged handle in place.
    bool updateFromBounds(const QRectF& bounds,
                          EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None) override;
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;
    // Restores the size before the corners, so a box away from the origin reopens where it was.
    void fromCbor(const QCborMap& map) override;

signals:
    void startPointChanged();
    void endPointChanged();
    void sizeChanged();
    void counterStyleChanged();
    void colorChanged();
    void shadowEnabledChanged();

private:
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);

    double sizeLimit(const char* entry, double fallback) const;

    QPointF m_startPoint;
    QPointF m_endPoint {60.0, 60.0};
    double m_size = 60.0;
    CounterStyle m_counterStyle = Sticker;
    QColor m_color {0xF8, 0x80, 0x20};
    bool m_shadowEnabled = true;
};
