#include "pasteannotationscommand.h"

#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"

#include <QUuid>

namespace {

const QString kCategory = QStringLiteral("PasteAnnotationsCommand");

}

PasteAnnotationsCommand::PasteAnnotationsCommand(Document* document, const QList<QString>& types,
                                                 const QList<QCborMap>& annotations,
                                                 const QList<QCborMap>& compositions, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Paste %1 Annotation(s)").arg(types.size()), parent)
    , m_document(document)
    , m_stack(document ? document->commandStack() : nullptr)
    , m_types(types)
    , m_annotations(annotations)
    , m_compositions(compositions)
{
    for (const QCborMap& annotation : annotations) {
        const QString assetId = annotation.value(QStringLiteral("assetId")).toString();
        if (!assetId.isEmpty())
            m_assetIds.append(assetId);
    }
}

PasteAnnotationsCommand::~PasteAnnotationsCommand()
{
    if (!m_stack)
        return;
    for (const QString& assetId : std::as_const(m_assetIds))
        emit m_stack->assetReleased(assetId);
}

void PasteAnnotationsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_pasted) {
        pasteEntries();
        m_pasted = true;
        return;
    }
    for (qsizetype i = 0; i < m_pastedIds.size() && i < m_states.size(); ++i)
        StateSerializer::restoreAnnotation(m_document, m_pastedIds.at(i), m_states.at(i));
}

void PasteAnnotationsCommand::undo()
{
    if (!m_document)
        return;
    m_states.clear();
    for (const QString& id : std::as_const(m_pastedIds)) {
        m_states.append(StateSerializer::captureAnnotation(m_document, id));
        m_document->removeAnnotation(id);
    }
}

void PasteAnnotationsCommand::pasteEntries()
{
    CompositionModel* model = m_document->compositionModel();
    for (qsizetype i = 0; i < m_types.size(); ++i) {
        const QString& type = m_types.at(i);
        if (type.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Annotation data missing type, skipping"));
            continue;
        }
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
        if (!annotation) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to create annotation of type: %1").arg(type));
            continue;
        }
        annotation->fromCbor(m_annotations.at(i));
        AnnotationComposition composition;
        composition.fromCbor(m_compositions.at(i));
        // Above everything already there, in clipboard order.
        composition.layer = model->annotationCount();

        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!model->addAnnotationWithId(id, annotation, composition)) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to add annotation %1").arg(id));
            delete annotation;
            continue;
        }
        m_pastedIds.append(id);
    }
}
