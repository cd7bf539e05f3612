/*
 * Moves document state to and from CBOR. captureAnnotation() copies an annotation's type, data and
 * composition into an AnnotationState, which restoreAnnotation() later hands back to the document
 * under the given id. The remaining functions pass composition models and stored object properties
 * on to the code that does the conversion, with null checks or logging where needed.
 */
#include "stateserializer.h"

#include "annotation.h"
#include "compositionmodel.h"
#include "document.h"
#include "logger.h"
#include "propertyserializer.h"

namespace {

const QString kCategory = QStringLiteral("StateSerializer");

}

// Returns a state whose isValid stays false unless the end is reached, so an early return yields
// something restoreAnnotation() refuses.
StateSerializer::AnnotationState StateSerializer::captureAnnotation(Document* document, const QString& annotationId)
{
    AnnotationState state;
    if (!document || annotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot capture state - invalid document or annotation ID"));
        return state;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Capturing state for annotation %1").arg(Logger::quoted(annotationId)));

    state.type = document->getAnnotationType(annotationId);
    // The type is required, since restoring passes it to the document along with the data; an
    // empty one ends the capture.
    if (state.type.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Failed to get type for annotation %1").arg(Logger::quoted(annotationId)));
        return state;
    }
    // If no annotation object is found, annotationData stays an empty map and the capture goes on.
    if (const Annotation* annotation = document->getAnnotation(annotationId))
        state.annotationData = annotation->toCbor();
    const CompositionModel* model = document->compositionModel();
    // A missing model and a missing composition are handled alike: a warning is logged,
    // compositionData stays empty and the state still counts as valid.
    if (const AnnotationComposition* composition = model ? model->composition(annotationId) : nullptr) {
        state.compositionData = composition->toCbor();
        KLOG_DEBUG(kCategory, QStringLiteral("Captured composition with %1 properties").arg(state.compositionData.size()));
    } else {
        KLOG_WARN(kCategory, QStringLiteral("No composition found for annotation %1").arg(Logger::quoted(annotationId)));
    }
    state.isValid = true;
    return state;
}

// False means that the document was not called at all: the state was never captured, or the
// document or the id is missing.
bool StateSerializer::restoreAnnotation(Document* document, const QString& annotationId, const AnnotationState& state)
{
    if (!state.isValid || !document || annotationId.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot restore state - not captured or invalid"));
        return false;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Restoring state for annotation %1 of type %2").arg(Logger::quoted(annotationId), state.type));
    document->restoreAnnotation(annotationId, state.type, state.annotationData, state.compositionData);
    return true;
}

QCborMap StateSerializer::serializeCompositionModel(CompositionModel* model)
{
    // A null model gives an empty map, which a caller cannot tell from a model that wrote nothing.
    return model ? model->toCbor() : QCborMap();
}

bool StateSerializer::deserializeCompositionModel(CompositionModel* model, const QCborMap& map)
{
    // False stands both for a null model and for a map the model did not accept.
    return model && model->fromCbor(map);
}

QCborMap StateSerializer::serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                                    const QStringList& excluded)
{
    return PropertySerializer::serializeStoredProperties(object, base, excluded);
}

void StateSerializer::deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                                  const QStringList& excluded)
{
    if (!object)
        return;
    // The key list serves just the log line, so it is not built unless debug logging is on.
    if (Logger::isEnabled(Logger::Debug)) {
        QStringList keys;
        for (const QCborValue& key : map.keys())
            keys.append(key.toString());
        KLOG_DEBUG(kCategory, QStringLiteral("Deserializing QObject with keys: %1").arg(keys.join(QStringLiteral(", "))));
    }
    PropertySerializer::deserializeStoredProperties(object, map, base, excluded);
}
