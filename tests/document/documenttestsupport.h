#pragma once

#include "capturemodel.h"
#include "document.h"

#include <QList>
#include <QRect>
#include <QSize>

#include <memory>

namespace DocumentTestSupport {

// A capture model with frames of the given sizes and a selection in logical pixels; the caller (or
// the document it is given to) owns it.
CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio = 1.0);

// A document around a capture of one 800 x 600 frame, all of it selected.
std::unique_ptr<Document> makeDocument();

// Runs the deletions that the model scheduled through the event loop.
void flushDeletes();

}
