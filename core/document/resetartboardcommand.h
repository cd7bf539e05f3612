/*
 * Declares an undo command that holds two whole artboard states, one for before and one for after,
 * so that a step in either direction can be put back from a single State.
 */
#pragma once

#include "artboardrect.h"
#include "backgroundfill.h"
#include "documentcommand.h"

#include <QRect>

// Takes the artboard back to the captured selection with the default padding.
class ResetArtboardCommand : public DocumentCommand
{
public:
    ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent = nullptr);
    ~ResetArtboardCommand() override;

    void undo() override;
    void redo() override;

    void applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom, int paddingLeft,
                    const BackgroundFill& fill, const ArtboardRect& artboard);

private:
    struct State
    {
        QRect selection;
        // A default-constructed State starts with 75 on the four sides, while its selection starts
        // as a null QRect.
        int paddingTop = 75;
        int paddingRight = 75;
        int paddingBottom = 75;
        int paddingLeft = 75;
        BackgroundFill fill;
        ArtboardRect artboard;
    };

    void applyState(const State& state);

    State m_before;
    State m_after;
};
