#pragma once

#include "documentcommand.h"

#include <QStringList>

// A change of the selected annotations: part of the history, never of the content.
class SelectionCommand : public DocumentCommand
{
public:
    SelectionCommand(DocumentCommandStack* stack, const QStringList& oldSelection, const QStringList& newSelection,
                     QUndoCommand* parent = nullptr);
    ~SelectionCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    QStringList m_oldSelection;
    QStringList m_newSelection;
};
