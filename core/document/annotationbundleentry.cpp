/*
 * Builds the stored CBOR form of a set of annotations; the list overload serializes entry by entry
 * and hands both arrays to the overload that assembles the bundle.
 */
#include "annotationbundleentry.h"

QCborMap serializeAnnotationBundle(const QList<AnnotationBundleEntry>& entries)
{
    QCborArray annotations;
    QCborArray order;
    // Both arrays grow in the same pass, so index i of the order names entry i; an empty list
    // gives two empty arrays.
    for (const AnnotationBundleEntry& entry : entries) {
        order.append(entry.id);
        annotations.append(serializeAnnotationBundleEntry(entry));
    }
    return serializeAnnotationBundle(annotations, order);
}

QCborMap serializeAnnotationBundleEntry(const AnnotationBundleEntry& entry)
{
    QCborMap entryMap;
    entryMap.insert(QStringLiteral("id"), entry.id);
    entryMap.insert(QStringLiteral("annotation"), entry.annotation);
    entryMap.insert(QStringLiteral("composition"), entry.composition.toCbor());
    return entryMap;
}

QCborMap serializeAnnotationBundle(const QCborArray& entryMaps, const QCborArray& order)
{
    QCborMap bundle;
    bundle.insert(QStringLiteral("annotations"), entryMaps);
    bundle.insert(QStringLiteral("annotationOrder"), order);
    bundle.insert(QStringLiteral("version"), 1);
    return bundle;
}
