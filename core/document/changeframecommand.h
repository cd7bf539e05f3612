#pragma once

#include "documentcommand.h"

// A change of the frame shown of a multi-frame capture; a timeline drag merges into one step.
class ChangeFrameCommand : public DocumentCommand
{
public:
    ChangeFrameCommand(DocumentCommandStack* stack, int oldFrame, int newFrame, quint64 dragSessionId,
                       QUndoCommand* parent = nullptr);
    ~ChangeFrameCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void show(int frame);

    int m_oldFrame;
    int m_newFrame;
};
