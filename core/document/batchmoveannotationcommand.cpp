/*
 * Moves a set of annotations by one offset as a single undo step. The constructor records each
 * transform, redo applies the offset to whatever transform the document holds, and undo writes the
 * recorded transforms back. Successive steps of one drag are folded into one command by mergeWith.
 */
#include "batchmoveannotationcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

BatchMoveAnnotationCommand::BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                       const QStringList& annotationIds, const QPointF& delta,
                                                       quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotations"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationIds(annotationIds)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
    // The transforms must be read before the first redo, because undo and mergeWith both take them
    // as the starting point of the move.
    if (!m_document)
        return;
    for (const QString& id : annotationIds)
        m_oldTransforms.insert(id, m_document->getAnnotationTransform(id));
}

BatchMoveAnnotationCommand::~BatchMoveAnnotationCommand() = default;

void BatchMoveAnnotationCommand::undo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        // Writing the recorded transform, rather than moving by the negative offset, leaves no
        // rounding error behind.
        m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
}

void BatchMoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_document->moveAnnotation(id, m_delta);
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
}

int BatchMoveAnnotationCommand::id() const
{
    return CommandIds::BatchMove;
}

bool BatchMoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const BatchMoveAnnotationCommand*>(other);
    // The same annotations in the same order and the same drag are required, so two separate drags
    // stay two undo steps.
    if (!command || command->m_annotationIds != m_annotationIds || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_delta += command->m_delta;
    if (m_document) {
        for (const QString& id : std::as_const(m_annotationIds)) {
            // QUndoStack runs the newer command's redo before it offers the merge, so the document
            // has already moved. Going back to the recorded transform first keeps the summed
            // offset from being added on top: steps of (3,0) and (2,1) end at the start plus
            // (5,1).
            m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
            m_document->moveAnnotation(id, m_delta);
        }
    }
    return true;
}
