#pragma once

#include "annotationcomposition.h"

#include <QCborArray>
#include <QCborMap>
#include <QList>
#include <QString>

// One annotation of the stored bundle: its id, its own map and its composition.
struct AnnotationBundleEntry
{
    QString id;
    QCborMap annotation;
    AnnotationComposition composition;
};

// The bundle map of the entries in the given order: "annotations", "annotationOrder" and "version".
QCborMap serializeAnnotationBundle(const QList<AnnotationBundleEntry>& entries);
// The same from parts: one entry's map, and the bundle of entry maps with their ids in the same order.
QCborMap serializeAnnotationBundleEntry(const AnnotationBundleEntry& entry);
QCborMap serializeAnnotationBundle(const QCborArray& entryMaps, const QCborArray& order);
