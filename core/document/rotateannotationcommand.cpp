#include "rotateannotationcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

RotateAnnotationCommand::RotateAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                                 const QString& annotationId, double angle, quint64 dragSessionId,
                                                 QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Rotate Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_angle(angle)
    , m_dragSessionId(dragSessionId)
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
    const auto* command = dynamic_cast<const RotateAnnotationCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_angle = command->m_angle;
    if (m_document)
        m_newTransform = m_document->rotateAnnotation(m_annotationId, m_angle);
    return true;
}
