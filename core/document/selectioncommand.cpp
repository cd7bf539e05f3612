#include "selectioncommand.h"

#include "documentcommandstack.h"

SelectionCommand::SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection,
                                   const QStringList& newSelection, QUndoCommand* parent)
    : QUndoCommand(QStringLiteral("Change Selection"), parent)
    , m_stack(stack)
    , m_oldSelection(oldSelection)
    , m_newSelection(newSelection)
{
}

void SelectionCommand::redo()
{
    if (m_stack)
        emit m_stack->selectionChangeRequested(m_newSelection);
}

void SelectionCommand::undo()
{
    if (m_stack)
        emit m_stack->selectionChangeRequested(m_oldSelection);
}
