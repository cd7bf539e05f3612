#pragma once

#include "capturemodel.h"

#include <QCborMap>
#include <QList>
#include <QRect>
#include <QSize>

namespace DocumentTestSupport {

// The metadata map of a capture with frames of the given sizes and a selection in logical pixels.
QCborMap captureMetadata(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio = 1.0);

// A capture model loaded from that map; the caller (or the document it is given to) owns it.
CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio = 1.0);

}
