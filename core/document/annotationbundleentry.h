#pragma once

#include "annotationcomposition.h"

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
