#pragma once

#include "annotationspec.h"
#include "controlpoint.h"
#include "editortypes.h"
#include "storedannotation.h"
#include "storedfields.h"

#include <QCborMap>
#include <QCborValue>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QStringList>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QMetaProperty;

// The abstract base of every annotation type. An annotation's data are its stored properties, in
// its own local coordinates; placement on the canvas belongs to the document's composition.
class Annotation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Annotation is an abstract base class")

    // None of these is an inspector control: the options panel shows only the types' own properties.
    Q_PROPERTY(QString type READ type CONSTANT DESIGNABLE false)
    Q_PROPERTY(QVariantMap properties READ properties CONSTANT DESIGNABLE false)
    Q_PROPERTY(bool resizing READ resizing WRITE setResizing NOTIFY resizingChanged STORED false DESIGNABLE false)
    Q_PROPERTY(QList<ControlPoint> controlPoints READ getControlPoints NOTIFY geometryChanged STORED false
                   DESIGNABLE false)
    Q_PROPERTY(QRectF localBounds READ localBoundingRect NOTIFY geometryChanged STORED false DESIGNABLE false FINAL)

public:
    explicit Annotation(QObject* parent = nullptr);

    bool resizing() const { return m_resizing; }
    virtual void setResizing(bool resizing);

    virtual QString type() const = 0;

    // Connects every notify signal to anyPropertyChanged; called once after the initial
    // properties of a drawn annotation are applied.
    virtual void finalizeCreation();

    // The tool metadata of this type and the inspector descriptors of its designable properties.
    virtual QVariantMap properties() const;

    Q_INVOKABLE virtual AnnotationSpec spec() const = 0;
    Q_INVOKABLE virtual QList<ControlPoint> getControlPoints() const = 0;
    // Moves the control point with that id; false when no control point has it.
    virtual bool updateControlPoint(const QString& id, const QPointF& position);
    virtual void onControlPointChanged(const QString& id) = 0;
    // Sets the geometry from new local bounds, which may have a negative size; false when the type
    // ignores bounding-box resizes.
    Q_INVOKABLE virtual bool updateFromBounds(const QRectF& bounds,
                                              EditorTypes::ResizeSource source = EditorTypes::ResizeSource::None);
    // Whether a local point hits the annotation; the tolerance scale (at least 1) keeps thin
    // annotations clickable when zoomed out.
    Q_INVOKABLE virtual bool containsPoint(const QPointF& point, double toleranceScale = 1.0) const = 0;
    // Whether a marquee, given as a local rectangle, selects the annotation.
    Q_INVOKABLE virtual bool intersectsRect(const QRectF& rect) const = 0;
    virtual QRectF localBoundingRect() const;

    // The stored form: "type" first, then the stored properties in declaration order.
    QCborMap toCbor() const;
    // The same read now, to be encoded where and when its map is asked for.
    std::shared_ptr<const StoredAnnotation> readStored() const;
    virtual void fromCbor(const QCborMap& map);
    // Fields that older versions wrote and fromCbor still reads, though toCbor writes them no more.
    virtual QStringList olderStoredFields() const { return {}; }
    // Called after fromCbor with the map it read: what the map holds that toCbor would not write as it
    // stands (a field this version does not know, a value it could not take) toCbor writes back as read,
    // a value taken otherwise until this annotation's own value changes.
    void keepStoredFields(const QCborMap& read);
    // A stored property's value as the annotation encodes it itself, for values too large for the
    // general encoding; nothing leaves the property to the general encoding, which gives the same CBOR.
    virtual std::optional<QCborValue> encodeStoredProperty(const QMetaProperty& property) const;
    // Appends the stored values after "type": the stored properties, then any a type adds of its own.
    virtual void readStoredValues(QList<StoredAnnotation::Value>* values) const;

    void connectAllPropertySignals();
    double getScaledTolerance(double baseTolerance, double toleranceScale) const;

signals:
    void controlPointUpdated(const QString& id, const QPointF& position);
    void geometryChanged();
    void anyPropertyChanged();
    void scaleRequested(double sx, double sy);
    void resizingChanged();

protected:
    // Stores the value when it differs, doubles and points compared fuzzily and everything else
    // exactly; returns whether it changed.
    static bool assignIfChanged(double& field, double value);
    static bool assignIfChanged(QPointF& field, const QPointF& value);
    template <typename T>
    static bool assignIfChanged(T& field, const T& value)
    {
        if (field == value)
            return false;
        field = value;
        return true;
    }
    // The stored map with its "text" cut to at most count code units, one fewer where the last would part
    // a surrogate pair: a loaded text is held to the length the editor lets a user type.
    static QCborMap withTextCut(const QCborMap& map, qsizetype count);

private:
    bool m_resizing = false;
    StoredFields m_storedFields;
};
