/*
 * Moves one control point of an annotation as an undoable step. The first redo reads the old
 * position, then redo and undo both go through one write that also notifies the stack, so the two
 * directions cannot drift apart.
 */
#include "updatecontrolpointcommand.h"

#include "commandids.h"
#include "document.h"
#include "documentcommandstack.h"

#include <QObject>

UpdateControlPointCommand::UpdateControlPointCommand(Document* document, DocumentCommandStack* stack,
                                                     const QString& annotationId, const QString& controlPointId,
                                                     const QPointF& position, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Move Control Point"), document, stack, 0, parent)
    , m_annotationId(annotationId)
    , m_controlPointId(controlPointId)
    , m_newPosition(position)
{
}

UpdateControlPointCommand::~UpdateControlPointCommand() = default;

void UpdateControlPointCommand::undo()
{
    if (m_document && m_oldPositionCaptured)
        apply(m_oldPosition);
}

void UpdateControlPointCommand::redo()
{
    if (!m_document)
        return;
    // A redo after an undo, or after a merge, must not read again, or the starting position of the
    // whole drag could be lost.
    if (!m_oldPositionCaptured) {
        m_oldPosition = m_document->getAnnotationControlPointPosition(m_annotationId, m_controlPointId);
        m_oldPositionCaptured = true;
    }
    apply(m_newPosition);
}

// Does not check the document itself: undo and redo do so before they call it.
void UpdateControlPointCommand::apply(const QPointF& position)
{
    m_document->updateAnnotationControlPoint(m_annotationId, m_controlPointId, position);
    if (m_stack)
        m_stack->notifyControlPointChanged(m_annotationId, m_controlPointId, position);
}

// The id only makes commands candidates for merging; mergeWith compares the full names, so handles
// that share an id stay apart.
int UpdateControlPointCommand::id() const
{
    return CommandIds::hashedId(m_controlPointId, CommandIds::ControlPointFirst, CommandIds::ControlPointCount);
}

bool UpdateControlPointCommand::mergeWith(const QUndoCommand* other)
{
    // A handle drag merges by annotation and handle alone, across drag sessions.
    const auto* command = dynamic_cast<const UpdateControlPointCommand*>(other);
    if (!command || command->m_annotationId != m_annotationId || command->m_controlPointId != m_controlPointId)
        return false;
    m_newPosition = command->m_newPosition;
    return true;
}
