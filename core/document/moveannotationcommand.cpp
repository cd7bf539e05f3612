#include "moveannotationcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

MoveAnnotationCommand::MoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QString& annotationId, const QPointF& delta,
                                             quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(QObject::tr("Move Annotation"), parent)
    , m_document(document)
    , m_stack(stack)
    , m_annotationId(annotationId)
    , m_delta(delta)
    , m_dragSessionId(dragSessionId)
{
}

MoveAnnotationCommand::~MoveAnnotationCommand() = default;

void MoveAnnotationCommand::undo()
{
    if (!m_document || !m_captured)
        return;
    m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

void MoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    if (!m_captured) {
        m_oldTransform = m_document->getAnnotationTransform(m_annotationId);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
        m_captured = true;
    } else {
        m_document->setAnnotationTransform(m_annotationId, m_newTransform);
    }
    if (m_stack)
        m_stack->notifyAnnotationGeometryChanged(m_annotationId);
}

int MoveAnnotationCommand::id() const
{
    return CommandIds::MoveAnnotation;
}

bool MoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = dynamic_cast<const MoveAnnotationCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_dragSessionId != m_dragSessionId)
        return false;
    m_delta += command->m_delta;
    if (m_document && m_captured) {
        // One move from where the gesture began, so refused steps do not drift the result.
        m_document->setAnnotationTransform(m_annotationId, m_oldTransform);
        m_newTransform = m_document->moveAnnotation(m_annotationId, m_delta);
    }
    return true;
}
