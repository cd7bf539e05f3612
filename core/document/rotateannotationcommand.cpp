/*
 * Rotates one annotation as an undoable step. The constructor reads the transform the annotation
 * has before the step, redo() asks the document to rotate it, and undo() writes the old transform
 * back. Steps of one drag fold into the first, so a single undo returns to where the drag began.
 */
#include "rotateannotationcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

RotateAnnotationCommand::RotateAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                 const QString& annotationId, double angle, quint64 dragSessionId,
                                                 QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Rotate Annotation"), document, stack, dragSessionId, parent)
    , m_annotationId(annotationId)
    , m_angle(angle)
{
    if (m_document)
        m_oldTransform = m_document->getAnnotationTransform(annotationId);
}

RotateAnnotationCommand::~RotateAnnotationCommand() = default;

void RotateAnnotationCommand::undo()
{
    if (!m_document)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void RotateAnnotationCommand::redo()
{
    if (!m_document)
        return;
    m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

int RotateAnnotationCommand::id() const
{
    return CommandIds::RotateAnnotation;
}

bool RotateAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<RotateAnnotationCommand>(other);
    if (!command || command->m_annotationId != m_annotationId)
        return false;
    // The later angle replaces the held one and is not added to it: 10 followed by 25 leaves 25.
    // m_oldTransform stays untouched, so undo still reaches the start of the drag.
    m_angle = command->m_angle;
    if (m_document)
        m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    return true;
}
