#include "annotationbundleentry.h"

#include <QCborArray>

QCborMap serializeAnnotationBundle(const QList<AnnotationBundleEntry>& entries)
{
    QCborArray annotations;
    QCborArray order;
    for (const AnnotationBundleEntry& entry : entries) {
        order.append(entry.id);
        QCborMap entryMap;
        entryMap.insert(QStringLiteral("id"), entry.id);
        entryMap.insert(QStringLiteral("annotation"), entry.annotation);
        entryMap.insert(QStringLiteral("composition"), entry.composition.toCbor());
        annotations.append(entryMap);
    }

    QCborMap bundle;
    bundle.insert(QStringLiteral("annotations"), annotations);
    bundle.insert(QStringLiteral("annotationOrder"), order);
    bundle.insert(QStringLiteral("version"), 1);
    return bundle;
}
