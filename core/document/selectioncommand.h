#pragma once

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

class DocumentCommandStack;

// A change of the editor's selection, kept in the history so that undo and redo of an edit also
// bring back what was selected around it.
class SelectionCommand : public QUndoCommand
{
public:
    SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection, const QStringList& newSelection,
                     QUndoCommand* parent = nullptr);

    void redo() override;
    void undo() override;

private:
    QPointer<DocumentCommandStack> m_stack;
    QStringList m_oldSelection;
    QStringList m_newSelection;
};
