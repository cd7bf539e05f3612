#pragma once

#include <QVariantMap>

class Annotation;

namespace AnnotationCreatedEvent {

// The properties of "annotation_created" for a new annotation: its type, its designable
// properties under their own names, and "constrained" when it was drawn constrained. What the
// user wrote (a `text` property) is never among them.
QVariantMap segmentation(const Annotation& annotation);

}
