/*
 * Both setters and the model's add, remove and destroyed signals lead to update(), the one place
 * where the cached annotation is replaced. It resolves model and id afresh and emits
 * annotationChanged only when the result differs from the cached object.
 */
#include "annotationlookup.h"

AnnotationLookup::AnnotationLookup(QObject* parent)
    : QObject(parent)
{
}

CompositionModel* AnnotationLookup::compositionModel() const
{
    return m_compositionModel;
}

void AnnotationLookup::setCompositionModel(CompositionModel* model)
{
    if (m_compositionModel == model)
        return;
    // Cut before the new model is taken, so that changes in the old one no longer trigger a lookup
    // here.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_compositionModel = model;
    if (model) {
        m_connections = {connect(model, &CompositionModel::annotationAdded, this, &AnnotationLookup::update),
                         connect(model, &CompositionModel::annotationRemoved, this, &AnnotationLookup::update),
                         connect(model, &QObject::destroyed, this, &AnnotationLookup::update)};
    }
    emit compositionModelChanged();
    update();
}

void AnnotationLookup::setAnnotationId(const QString& annotationId)
{
    if (m_annotationId == annotationId)
        return;
    m_annotationId = annotationId;
    emit annotationIdChanged();
    update();
}

Annotation* AnnotationLookup::annotation() const
{
    return m_annotation;
}

void AnnotationLookup::update()
{
    Annotation* found = m_compositionModel && !m_annotationId.isEmpty()
        ? qobject_cast<Annotation*>(m_compositionModel->getAnnotationObject(m_annotationId)) : nullptr;
    if (found == m_annotation)
        return;
    // An annotation that is no longer the one shown must not trigger a lookup when it dies later.
    if (m_annotation)
        disconnect(m_annotation, &QObject::destroyed, this, nullptr);
    m_annotation = found;
    if (found)
        connect(found, &QObject::destroyed, this, &AnnotationLookup::update);
    emit annotationChanged();
}
