/*
 * Flips one annotation by toggling it in redo, and undoes that by writing back the flips and
 * transform recorded before the first toggle. Both directions then tell the stack, if it still
 * exists, that the annotation's geometry changed.
 */
#include "flipannotationcommand.h"

#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

FlipAnnotationCommand::FlipAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, bool horizontal, QUndoCommand* parent)
    : DocumentCommand(horizontal ? QObject::tr("Flip Horizontal") : QObject::tr("Flip Vertical"), document, stack,
                      0, parent)
    , m_annotationId(annotationId)
    , m_horizontal(horizontal)
{
}

FlipAnnotationCommand::~FlipAnnotationCommand() = default;

void FlipAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    // Restores recorded values instead of toggling again, so the transform also returns exactly as
    // it was.
    m_document->setAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void FlipAnnotationCommand::redo()
{
    if (!m_document)
        return;
    // Captured on the first run only; a redo after an undo starts from the same state.
    if (!m_captured) {
        m_document->getAnnotationFlip(m_annotationId, m_oldFlipX, m_oldFlipY);
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_captured = true;
    }
    m_document->toggleAnnotationFlip(m_annotationId, m_horizontal);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}
