/*
 * Resets selection, paddings, fill and artboard as one undoable step. The constructor works out
 * both the present state and the reset one, and redo() and undo() merely apply one or the other,
 * so what the document holds later does not alter the result.
 */
#include "resetartboardcommand.h"

#include "artboardfrom.h"
#include "artboardsyncguard.h"
#include "capturemodel.h"
#include "document.h"
#include "frameturn.h"

#include <QObject>

namespace {

void selectCapture(CaptureModel* capture, const QRect& rect)
{
    capture->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
}

}

ResetArtboardCommand::ResetArtboardCommand(Document* document, DocumentCommandStack* stack, QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Reset Artboard"), document, stack, 0, parent)
{
    CaptureModel* capture = document ? document->captureModel() : nullptr;
    // Without a capture both states keep their defaults.
    if (!capture)
        return;
    // Filled by position, so the values must stay in the order of the fields of State.
    m_before = State{capture->currentSelection(), document->paddingTop(),     document->paddingRight(),
                     document->paddingBottom(),   document->paddingLeft(),    document->backgroundFill(),
                     document->artboardRect()};
    // The captured selection where the canvas shows it, in logical pixels.
    const double scale = capture->captureScaleFactor() > 0 ? capture->captureScaleFactor() : 1.0;
    // A scale of zero or less counts as 1, which keeps the division valid. Media of 3840 by 2160
    // at scale 2 gives a frame of 1920 by 1080.
    const QSizeF frame = QSizeF(capture->mediaWidth(), capture->mediaHeight()) / scale;
    m_after.selection = FrameTurn::mapped(
        FrameTurn::shown(frame, document->frameRotation(), document->frameFlipX(), document->frameFlipY()),
        capture->selectionMask());
    // Needs the selection set just above. The paddings and fill of this state are not assigned, so
    // they stay as State initialises them.
    m_after.artboard = artboardFrom(document, m_after.selection);
}

ResetArtboardCommand::~ResetArtboardCommand() = default;

void ResetArtboardCommand::undo()
{
    applyState(m_before);
}

void ResetArtboardCommand::redo()
{
    applyState(m_after);
}

void ResetArtboardCommand::applyState(const State& state)
{
    applyState(state.selection, state.paddingTop, state.paddingRight, state.paddingBottom, state.paddingLeft,
               state.fill, state.artboard);
}

void ResetArtboardCommand::applyState(const QRect& selection, int paddingTop, int paddingRight, int paddingBottom,
                                      int paddingLeft, const BackgroundFill& fill, const ArtboardRect& artboard)
{
    if (!m_document || !m_document->captureModel())
        return;
    // Lives to the end of the function and so covers every setter below, not just the first.
    const ArtboardSyncGuard guard(m_document);
    selectCapture(m_document->captureModel(), selection);
    m_document->setPaddingTop(paddingTop);
    m_document->setPaddingRight(paddingRight);
    m_document->setPaddingBottom(paddingBottom);
    m_document->setPaddingLeft(paddingLeft);
    m_document->setBackgroundFill(fill);
    m_document->setArtboardRect(artboard);
}
