#pragma once

#include <QCborMap>
#include <QString>
#include <QStringList>

class CompositionModel;
class Document;
class QMetaObject;
class QObject;

// Turns document state into CBOR and back: snapshots that re-create one annotation under its id,
// the annotation bundle of a composition model, and the stored properties of any object.
class StateSerializer
{
public:
    // Everything needed to make an annotation again; holds no pointer into the document.
    struct AnnotationState
    {
        QString type;
        QCborMap annotationData;
        QCborMap compositionData;
        bool isValid = false;
    };

    static AnnotationState captureAnnotation(Document* document, const QString& annotationId);
    // True when the restore was requested; the document reports a refused one in its own log.
    static bool restoreAnnotation(Document* document, const QString& annotationId, const AnnotationState& state);

    static QCborMap serializeCompositionModel(CompositionModel* model);
    static bool deserializeCompositionModel(CompositionModel* model, const QCborMap& map);

    static QCborMap serializeStoredProperties(const QObject* object, const QMetaObject* base,
                                              const QStringList& excluded = QStringList());
    static void deserializeStoredProperties(QObject* object, const QCborMap& map, const QMetaObject* base,
                                            const QStringList& excluded = QStringList());
};
