/*
 * Builds the analytics properties by walking the annotation's Qt meta-object, so a designable
 * property added to a type is reported with no change here.
 */
#include "annotationcreatedevent.h"

#include "analyticsevents.h"
#include "annotation.h"

#include <QMetaProperty>

namespace AnnotationCreatedEvent {

QVariantMap segmentation(const Annotation& annotation)
{
    QVariantMap properties{{AnalyticsEvents::KeyType, annotation.type()}};
    const QMetaObject* meta = annotation.metaObject();
    // Starting at Annotation's own offset leaves out what QObject declares, such as objectName.
    for (int i = Annotation::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isDesignable() && qstrcmp(property.name(), "text") != 0)
            properties.insert(QString::fromLatin1(property.name()), property.read(&annotation));
    }
    // A type without this property gives an invalid QVariant, which reads as false.
    if (annotation.property("constrained").toBool())
        properties.insert(AnalyticsEvents::KeyConstrained, true);
    return properties;
}

}
