#include "pasteannotationscommand.h"

#include "annotation.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "baseannotationcommand.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"

#include <QCborValue>
#include <QObject>
#include <QUuid>

namespace {

QString releasedAssetId(const QCborMap& annotationData)
{
    const QCborValue assetId = annotationData.value(QStringLiteral("assetId"));
    return assetId.isString() ? assetId.toString() : QString();
}

}

PasteAnnotationsCommand::PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack,
                                                 const QList<AnnotationData>& annotations, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Paste %n Annotation(s)", "", int(annotations.size())), document, stack, 0,
                      parent)
    , m_annotations(annotations)
{
    for (const AnnotationData& entry : annotations) {
        const QString assetId = releasedAssetId(entry.annotationData);
        if (!assetId.isEmpty())
            m_assetIds.append(assetId);
    }
}

PasteAnnotationsCommand::~PasteAnnotationsCommand()
{
    if (!m_stack)
        return;
    for (const QString& assetId : std::as_const(m_assetIds))
        m_stack->notifyAssetReleased(assetId);
}

void PasteAnnotationsCommand::undo()
{
    if (!m_document || m_pastedIds.isEmpty())
        return;
    if (!m_statesCaptured) {
        m_states.clear();
        for (const QString& id : std::as_const(m_pastedIds))
            m_states.append(BaseAnnotationCommand::captureAnnotationState(m_document, id));
        m_statesCaptured = true;
    }
    if (CompositionModel* model = m_document->compositionModel()) {
        for (const QString& id : std::as_const(m_pastedIds))
            model->removeAnnotation(id);
    }
    KLOG_DEBUG(QStringLiteral("PasteAnnotationsCommand"),
               QStringLiteral("Undid paste of %1 annotation(s)").arg(m_pastedIds.size()));
}

void PasteAnnotationsCommand::redo()
{
    if (!m_document)
        return;
    if (!m_document->compositionModel()) {
        KLOG_ERROR(QStringLiteral("PasteAnnotationsCommand"), QStringLiteral("No composition model available"));
        return;
    }
    if (m_pastedIds.isEmpty()) {
        pasteAll();
    } else {
        for (qsizetype i = 0; i < m_states.size() && i < m_pastedIds.size(); ++i) {
            if (m_states.at(i).isValid)
                BaseAnnotationCommand::restoreAnnotationState(m_document, m_stack, m_pastedIds.at(i), m_states.at(i));
        }
    }
    KLOG_DEBUG(QStringLiteral("PasteAnnotationsCommand"),
               QStringLiteral("Pasted %1 annotation(s)").arg(m_pastedIds.size()));
}

void PasteAnnotationsCommand::pasteAll()
{
    const QString category = QStringLiteral("PasteAnnotationsCommand");
    CompositionModel* model = m_document->compositionModel();
    for (const AnnotationData& entry : std::as_const(m_annotations)) {
        if (entry.type.isEmpty()) {
            KLOG_WARN(category, QStringLiteral("Annotation data missing type, skipping"));
            continue;
        }
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(entry.type);
        if (!annotation) {
            KLOG_ERROR(category, QStringLiteral("Failed to create annotation of type: %1").arg(entry.type));
            continue;
        }
        annotation->fromCbor(entry.annotationData);
        annotation->keepStoredFields(entry.annotationData);
        AnnotationComposition composition;
        composition.fromCbor(entry.compositionData);
        // Pasted annotations stack in front of what the document already holds.
        composition.layer = model->annotationCount();
        if (!model->addAnnotationWithId(id, annotation, composition)) {
            KLOG_ERROR(category, QStringLiteral("Failed to add annotation %1").arg(Logger::quoted(id)));
            delete annotation;
            continue;
        }
        m_pastedIds.append(id);
        KLOG_DEBUG(category, QStringLiteral("Pasted annotation %1 of type %2").arg(Logger::quoted(id), entry.type));
    }
}
