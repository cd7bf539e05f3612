#pragma once

#include "annotation.h"
#include "compositionmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The annotation object a composition holds under an id, followed through removals and additions (undo
// can put a new object behind an unchanged id) and through its destruction.
class AnnotationLookup : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(CompositionModel* compositionModel READ compositionModel WRITE setCompositionModel
                   NOTIFY compositionModelChanged FINAL)
    Q_PROPERTY(QString annotationId READ annotationId WRITE setAnnotationId NOTIFY annotationIdChanged FINAL)
    // Null while the composition holds no annotation under the id.
    Q_PROPERTY(Annotation* annotation READ annotation NOTIFY annotationChanged FINAL)

public:
    explicit AnnotationLookup(QObject* parent = nullptr);

    CompositionModel* compositionModel() const;
    void setCompositionModel(CompositionModel* model);
    QString annotationId() const { return m_annotationId; }
    void setAnnotationId(const QString& annotationId);
    Annotation* annotation() const;

signals:
    void compositionModelChanged();
    void annotationIdChanged();
    void annotationChanged();

private:
    void update();

    QPointer<CompositionModel> m_compositionModel;
    QList<QMetaObject::Connection> m_connections;
    QString m_annotationId;
    QPointer<Annotation> m_annotation;
};
