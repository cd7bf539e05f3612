/*
 * Connects one slot to the notify signals of an annotation's properties and forwards each call to
 * a stored function, which must not be empty.
 */
#include "annotationchangewatcher.h"

#include "annotation.h"

#include <QMetaProperty>

AnnotationChangeWatcher::AnnotationChangeWatcher(Annotation* annotation, const QMetaMethod& takenDirectly,
                                                 std::function<void()> onChange, QObject* parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
{
    const QMetaMethod relay = staticMetaObject.method(staticMetaObject.indexOfSlot("relay()"));
    const QMetaObject* meta = annotation->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Properties may share a notify signal; the unique connection keeps such a signal from
        // running the function once per property.
        if (property.hasNotifySignal() && property.notifySignal() != takenDirectly)
            connect(annotation, property.notifySignal(), this, relay, Qt::UniqueConnection);
    }
}

void AnnotationChangeWatcher::relay()
{
    m_onChange();
}
