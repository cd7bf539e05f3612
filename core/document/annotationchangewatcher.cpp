#include "annotationchangewatcher.h"

#include "annotation.h"

#include <QMetaMethod>
#include <QMetaProperty>

AnnotationChangeWatcher::AnnotationChangeWatcher(Annotation* annotation, QObject* parent)
    : QObject(parent)
{
    const QMetaMethod relay = staticMetaObject.method(staticMetaObject.indexOfSignal("changed()"));
    const QMetaObject* meta = annotation->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal())
            connect(annotation, property.notifySignal(), this, relay, Qt::UniqueConnection);
    }
}
