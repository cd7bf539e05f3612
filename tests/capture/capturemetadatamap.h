#pragma once

#include <QCborMap>
#include <QList>
#include <QRect>
#include <QSize>

// The metadata map of a capture with frames of the given sizes, a selection in logical pixels and a
// device pixel ratio, as a document file stores it.
QCborMap captureMetadataMap(const QList<QSize>& frameSizes, const QRect& selection, const QCborValue& devicePixelRatio);
