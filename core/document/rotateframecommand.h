#pragma once

#include "documentcommand.h"

// A quarter turn of the frame.
class RotateFrameCommand : public DocumentCommand
{
public:
    RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                       QUndoCommand* parent = nullptr);
    ~RotateFrameCommand() override;

    void undo() override;
    void redo() override;

private:
    bool m_clockwise;
    int m_oldRotation;
    int m_newRotation;
};
