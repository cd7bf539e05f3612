#pragma once

#include "documentcommand.h"

// A mirror of the frame, horizontal or vertical.
class FlipFrameCommand : public DocumentCommand
{
public:
    FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal,
                     QUndoCommand* parent = nullptr);
    ~FlipFrameCommand() override;

    void undo() override;
    void redo() override;

private:
    void toggle();

    bool m_horizontal;
};
