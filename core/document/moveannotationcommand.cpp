#include "moveannotationcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

MoveAnnotationCommand::MoveAnnotationCommand(Document* document, DocumentCommandStack* stack,
                                             const QStringList& annotationIds, const QPointF& delta,
                                             quint64 dragSessionId, QUndoCommand* parent)
    : DocumentCommand(annotationIds.size() == 1 ? QObject::tr("Move Annotation") : QObject::tr("Move Annotations"),
                      document, stack, dragSessionId, parent)
    , m_annotationIds(annotationIds)
    , m_delta(delta)
{
}

MoveAnnotationCommand::~MoveAnnotationCommand() = default;

void MoveAnnotationCommand::undo()
{
    if (m_document && m_captured)
        applyTransforms(m_oldTransforms);
}

void MoveAnnotationCommand::redo()
{
    if (!m_document)
        return;
    if (m_captured) {
        applyTransforms(m_newTransforms);
        return;
    }
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_oldTransforms.insert(id, m_document->getAnnotationTransform(id));
        m_newTransforms.insert(id, m_document->moveAnnotation(id, m_delta));
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
    m_captured = true;
}

int MoveAnnotationCommand::id() const
{
    return CommandIds::MoveAnnotation;
}

bool MoveAnnotationCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<MoveAnnotationCommand>(other);
    if (!command || command->m_annotationIds != m_annotationIds)
        return false;
    m_delta += command->m_delta;
    if (m_document && m_captured)
        moveFromStart();
    return true;
}

// One move from where the gesture began, so refused steps do not drift the result.
void MoveAnnotationCommand::moveFromStart()
{
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_document->setAnnotationTransform(id, m_oldTransforms.value(id));
        m_newTransforms.insert(id, m_document->moveAnnotation(id, m_delta));
    }
}

void MoveAnnotationCommand::applyTransforms(const QHash<QString, QTransform>& transforms)
{
    for (const QString& id : std::as_const(m_annotationIds)) {
        m_document->setAnnotationTransform(id, transforms.value(id));
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(id);
    }
}
