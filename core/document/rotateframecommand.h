#pragma once

#include "artboardrect.h"
#include "documentcommand.h"

#include <QHash>
#include <QRect>
#include <QTransform>

// A quarter turn of the frame. The crop, the artboard with its padding and the annotations turn with
// the image, so that the canvas shows the whole turned capture with its annotations in place on it.
class RotateFrameCommand : public DocumentCommand
{
public:
    RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                       QUndoCommand* parent = nullptr);
    ~RotateFrameCommand() override;

    void undo() override;
    void redo() override;

private:
    struct State
    {
        int rotation = 0;
        QRect selection;
        int paddingTop = 0;
        int paddingRight = 0;
        int paddingBottom = 0;
        int paddingLeft = 0;
        ArtboardRect artboard;
        QHash<QString, QTransform> transforms;
    };

    State currentState() const;
    State turnedState(const State& state) const;
    void applyState(const State& state);

    State m_before;
    State m_after;
};
