/*
 * Carries the id and snapshot logic of a command on one annotation: captureState fills m_state
 * through StateSerializer, and restoreState writes it back to the document.
 */
#include "baseannotationcommand.h"

#include "documentcommandstack.h"

// The document and stack go to DocumentCommand; nothing is captured here, so captureState has to
// run while the annotation still has the state that should come back.
BaseAnnotationCommand::BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, QUndoCommand* parent)
    : DocumentCommand(text, document, stack, 0, parent)
    , m_annotationId(annotationId)
{
}

BaseAnnotationCommand::~BaseAnnotationCommand() = default;

StateSerializer::AnnotationState BaseAnnotationCommand::captureAnnotationState(Document* document,
                                                                               const QString& annotationId)
{
    return StateSerializer::captureAnnotation(document, annotationId);
}

bool BaseAnnotationCommand::restoreAnnotationState(Document* document, DocumentCommandStack*,
                                                   const QString& annotationId,
                                                   const StateSerializer::AnnotationState& state)
{
    return StateSerializer::restoreAnnotation(document, annotationId, state);
}

void BaseAnnotationCommand::captureState()
{
    // A valid snapshot is kept, so a later call cannot replace the first state with one that the
    // command itself has already changed.
    if (m_state.isValid || m_annotationId.isEmpty() || !m_document)
        return;
    m_state = captureAnnotationState(m_document, m_annotationId);
}

void BaseAnnotationCommand::restoreState()
{
    // Without an earlier successful capture this does nothing. The snapshot stays in m_state
    // afterwards, so the same state can be restored again after another redo.
    if (m_state.isValid && !m_annotationId.isEmpty() && m_document)
        StateSerializer::restoreAnnotation(m_document, m_annotationId, m_state);
}
