#include "storedrecordcheck.h"

#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"

#include <QCborArray>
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

bool isSameValue(const QCborValue& read, const QCborValue& written)
{
    if (read.isInteger() || read.isDouble())
        return (written.isInteger() || written.isDouble()) && read.toDouble() == written.toDouble();
    if (read.isArray() && written.isArray()) {
        const QCborArray readArray = read.toArray();
        const QCborArray writtenArray = written.toArray();
        if (readArray.size() != writtenArray.size())
            return false;
        for (qsizetype index = 0; index < readArray.size(); ++index) {
            if (!isSameValue(readArray.at(index), writtenArray.at(index)))
                return false;
        }
        return true;
    }
    if (read.isMap() && written.isMap()) {
        const QCborMap readMap = read.toMap();
        const QCborMap writtenMap = written.toMap();
        if (readMap.size() != writtenMap.size())
            return false;
        for (auto it = readMap.cbegin(); it != readMap.cend(); ++it) {
            if (!writtenMap.contains(it.key()) || !isSameValue(it.value(), writtenMap.value(it.key())))
                return false;
        }
        return true;
    }
    return read == written;
}

}

bool StoredRecordCheck::isAnnotationReadWhole(const Annotation* annotation, const QCborMap& map)
{
    const QHash<QString, QCborValue::Type> kinds = writtenKinds(annotation);
    const QStringList older = annotation->olderStoredFields();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!it.key().isString())
            return false;
        const QString name = it.key().toString();
        const auto kind = kinds.constFind(name);
        if (kind == kinds.cend()) {
            if (!older.contains(name))
                return false;
        } else if (*kind != QCborValue::Null && *kind != kindOf(it.value())) {
            return false;
        }
    }
    return true;
}

bool StoredRecordCheck::isCompositionReadWhole(const QCborMap& map)
{
    AnnotationComposition composition;
    composition.fromCbor(map);
    const QCborMap written = composition.toCbor();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (!written.contains(it.key()) || !isSameValue(it.value(), written.value(it.key())))
            return false;
    }
    return true;
}
