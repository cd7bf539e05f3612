/*
 * Switches the shown frame between two stored numbers for undo and redo, both through one helper
 * that sets the frame before announcing it.
 */
#include "changeframecommand.h"

#include "commandids.h"
#include "documentcommandstack.h"

#include <QObject>

ChangeFrameCommand::ChangeFrameCommand(DocumentCommandStack* stack, int oldFrame, int newFrame,
                                       quint64 dragSessionId, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Change Frame"), nullptr, stack, dragSessionId, parent)
    , m_oldFrame(oldFrame)
    , m_newFrame(newFrame)
{
}

ChangeFrameCommand::~ChangeFrameCommand() = default;

void ChangeFrameCommand::undo()
{
    show(m_oldFrame);
}

void ChangeFrameCommand::redo()
{
    show(m_newFrame);
}

int ChangeFrameCommand::id() const
{
    return CommandIds::ChangeFrame;
}

bool ChangeFrameCommand::mergeWith(const QUndoCommand* other)
{
    const auto* frame = sameDragSession<ChangeFrameCommand>(other);
    if (!frame)
        return false;
    // Only the target moves on while m_oldFrame stays, so 3 to 4 merged with 4 to 7 undoes
    // straight from 7 to 3.
    m_newFrame = frame->m_newFrame;
    return true;
}

void ChangeFrameCommand::show(int frame)
{
    m_stack->setDocumentCurrentFrame(frame);
    m_stack->notifyCurrentFrameChanged();
}
