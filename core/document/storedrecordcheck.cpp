#include "storedrecordcheck.h"

#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "storedfields.h"

#include <QHash>
#include <QMutex>

#include <memory>

namespace {

// A number is one kind whether it is stored as an integer or a double, and so is a boolean.
QCborValue::Type kindOf(const QCborValue& value)
{
    if (value.isDouble())
        return QCborValue::Integer;
    if (value.isFalse())
        return QCborValue::True;
    return value.type();
}

// The kind of each field a type writes, from a fresh annotation of it, found once per type.
QHash<QString, QCborValue::Type> writtenKinds(const Annotation* annotation)
{
    static QMutex mutex;
    static QHash<const QMetaObject*, QHash<QString, QCborValue::Type>> kindsOf;
    const QMutexLocker locker(&mutex);
    const auto found = kindsOf.constFind(annotation->metaObject());
    if (found != kindsOf.cend())
        return *found;
    QHash<QString, QCborValue::Type> kinds;
    const std::unique_ptr<Annotation> fresh(AnnotationFactory::instance()->createAnnotation(annotation->type()));
    const QCborMap written = fresh ? fresh->toCbor() : annotation->toCbor();
    for (auto it = written.cbegin(); it != written.cend(); ++it)
        kinds.insert(it.key().toString(), kindOf(it.value()));
    return *kindsOf.insert(annotation->metaObject(), kinds);
}

}

bool StoredRecordCheck::isAnnotationReadWhole(const Annotation* annotation, const QCborMap& map)
{
    const QHash<QString, QCborValue::Type> kinds = writtenKinds(annotation);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!it.key().isString())
            return false;
        const QString name = it.key().toString();
        // A field no version of the type wrote is kept as read; an older one is read into its new form.
        const auto kind = kinds.constFind(name);
        if (kind != kinds.cend() && *kind != QCborValue::Null && *kind != kindOf(it.value()))
            return false;
    }
    return true;
}

bool StoredRecordCheck::isCompositionReadWhole(const QCborMap& map)
{
    AnnotationComposition composition;
    composition.fromCbor(map);
    const QCborMap written = composition.toCbor();
    // A field the composition does not know is kept as read.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto own = written.constFind(it.key());
        if (own != written.cend() && !StoredFields::isSameValue(it.value(), own.value()))
            return false;
    }
    return true;
}
