/*
 * Declares the redaction annotation as a QML type whose editable state is two corners, an effect
 * type and an intensity. The class info strings describe those four properties by name, so
 * renaming a property means renaming its keys too. The two strength properties are read-only and
 * not stored; they follow the corners and the intensity through strengthChanged. The corner
 * helpers of BoxGeometry are templates that take the annotation itself, and so need to be its
 * friends.
 */
#pragma once

#include "annotation.h"
#include "boxgeometry.h"

#include <QPointF>
#include <QtQml/qqmlregistration.h>

// Pixelation, blur or an opaque cover of the capture inside the box between two corners.
class RedactAnnotation : public Annotation
{
    Q_OBJECT
    QML_ELEMENT

    Q_CLASSINFO("startPoint.displayName", "Start Point")
    Q_CLASSINFO("startPoint.tooltip", "First corner of the region")
    Q_CLASSINFO("startPoint.icon", "")
    Q_CLASSINFO("startPoint.uiOrder", "0")
    Q_CLASSINFO("startPoint.group", "")
    Q_CLASSINFO("endPoint.displayName", "End Point")
    Q_CLASSINFO("endPoint.tooltip", "Opposite corner of the region")
    Q_CLASSINFO("endPoint.icon", "")
    Q_CLASSINFO("endPoint.uiOrder", "0")
    Q_CLASSINFO("endPoint.group", "")
    Q_CLASSINFO("effectType.displayName", "Effect")
    Q_CLASSINFO("effectType.tooltip", "Redaction effect type")
    Q_CLASSINFO("effectType.icon", "")
    Q_CLASSINFO("effectType.uiOrder", "1")
    Q_CLASSINFO("effectType.group", "")
    Q_CLASSINFO("intensity.displayName", "Intensity")
    Q_CLASSINFO("intensity.tooltip", "Effect intensity")
    Q_CLASSINFO("intensity.icon", "")
    Q_CLASSINFO("intensity.min", "0.0")
    Q_CLASSINFO("intensity.max", "100.0")
    Q_CLASSINFO("intensity.uiOrder", "2")
    Q_CLASSINFO("intensity.group", "")

    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint NOTIFY startPointChanged DESIGNABLE false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint NOTIFY endPointChanged DESIGNABLE false)
    Q_PROPERTY(EffectType effectType READ effectType WRITE setEffectType NOTIFY effectTypeChanged)
    Q_PROPERTY(double intensity READ intensity WRITE setIntensity NOTIFY intensityChanged)
    // The strength the effects draw with, in canvas pixels: from the intensity and the region's size.
    Q_PROPERTY(double blurSigma READ blurSigma NOTIFY strengthChanged STORED false DESIGNABLE false
               FINAL)
    Q_PROPERTY(double blockSize READ blockSize NOTIFY strengthChanged STORED false DESIGNABLE false
               FINAL)

public:
    // Q_ENUM makes the names and their numbers known to the meta-object system, so QML sees these
    // exact values.
    enum EffectType { Pixelate = 0, Blur = 1, Secure = 2 };
    Q_ENUM(EffectType)

    explicit RedactAnnotation(QObject* parent = nullptr);

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(const QPointF& point);
    EffectType effectType() const { return m_effectType; }
    void setEffectType(EffectType effectType);
    double intensity() const { return m_intensity; }
    // Takes the value as given; the range of 0 to 100 is applied where the strength is computed,
    // so intensity() can return a number outside it.
    void setIntensity(double intensity);
    // Does not depend on the effect type: the value is available for a pixelated or covered region
    // too.
    double blurSigma() const;
    double blockSize() const;

    QString type() const override;
    AnnotationSpec spec() const override;
    QList<ControlPoint> getControlPoints() const override;
    bool updateControlPoint(const QString& id, const QPointF& position) override;
    void onControlPointChanged(const QString& id) override;
    bool updateFromBounds(const QRectF& bounds,
                          EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None) override;
    bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const override;
    bool intersectsRect(const QRectF& rect) const override;

signals:
    void startPointChanged();
    void endPointChanged();
    void effectTypeChanged();
    void intensityChanged();
    // Shared by blurSigma and blockSize, as both change with the same inputs. A change of the
    // effect type does not emit it.
    void strengthChanged();

private:
    template <typename Box>
    friend bool BoxGeometry::moveCorner(Box&, const QString&, const QPointF&);
    template <typename Box>
    friend bool BoxGeometry::setCornersFromBounds(Box&, const QRectF&);

    QPointF m_startPoint{0, 0};
    // With the default intensity of 10, this box of 100 by 100 starts with a sigma of about 33.3
    // and blocks of 33 pixels.
    QPointF m_endPoint{100, 100};
    EffectType m_effectType = Pixelate;
    double m_intensity = 10.0;
};
