/*
 * Makes a selection change undoable by asking the stack to select the old or the new ids. No
 * document is passed to the base, so both directions depend on the stack alone.
 */
#include "selectioncommand.h"

#include "commandids.h"
#include "documentcommandstack.h"

#include <QObject>

SelectionCommand::SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection,
                                   const QStringList& newSelection, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Change Selection"), nullptr, stack, 0, parent)
    , m_oldSelection(oldSelection)
    , m_newSelection(newSelection)
{
}

SelectionCommand::~SelectionCommand() = default;

void SelectionCommand::undo()
{
    if (m_stack)
        m_stack->requestSelection(m_oldSelection);
}

void SelectionCommand::redo()
{
    if (m_stack)
        m_stack->requestSelection(m_newSelection);
}

int SelectionCommand::id() const
{
    return CommandIds::Selection;
}

bool SelectionCommand::mergeWith(const QUndoCommand* other)
{
    // The first step keeps its old selection: A to B followed by B to B stays one step that undoes
    // to A. The lists compare in order, so the same ids in another order do not merge.
    const auto* selection = dynamic_cast<const SelectionCommand*>(other);
    // A repeat of the same selection adds nothing worth a step of its own.
    return selection && selection->m_newSelection == m_newSelection;
}
