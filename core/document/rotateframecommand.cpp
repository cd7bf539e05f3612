/*
 * Turns the frame by a quarter and carries the crop, padding, artboard and annotation transforms
 * along. The constructor works out both ends once: currentState() snapshots the document and
 * turnedState() maps that snapshot through the turn. undo() and redo() then just apply a stored
 * state, so repeated steps add no rounding drift.
 */
#include "rotateframecommand.h"

#include "artboardfrom.h"
#include "artboardsyncguard.h"
#include "capturemodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "frameturn.h"

#include <QObject>

RotateFrameCommand::RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                                       QUndoCommand* parent)
    : DocumentCommand(clockwise ? QObject::tr("Rotate Clockwise") : QObject::tr("Rotate Counter-Clockwise"),
                      document, stack, 0, parent)
{
    if (!document)
        return;
    m_before = currentState();
    m_after = m_before;
    // Counter-clockwise is added as 270 so the result stays within 0 to 359 for a rotation in that
    // range: 0 becomes 270, and a clockwise turn from 270 gives 360 % 360 = 0.
    m_after.rotation = (m_before.rotation + (clockwise ? 90 : 270)) % 360;
    // turnedState() measures the turn from m_before.rotation, so m_before has to be filled first.
    m_after = turnedState(m_after);
}

RotateFrameCommand::~RotateFrameCommand() = default;

void RotateFrameCommand::undo()
{
    applyState(m_before);
}

void RotateFrameCommand::redo()
{
    applyState(m_after);
}

RotateFrameCommand::State RotateFrameCommand::currentState() const
{
    State state;
    state.rotation = m_document->frameRotation();
    const CaptureModel* capture = m_document->captureModel();
    // Without a capture the snapshot holds just the rotation, and turnedState() passes it through
    // unmapped.
    if (!capture)
        return state;
    state.selection = capture->currentSelection();
    state.paddingTop = m_document->paddingTop();
    state.paddingRight = m_document->paddingRight();
    state.paddingBottom = m_document->paddingBottom();
    state.paddingLeft = m_document->paddingLeft();
    state.artboard = m_document->artboardRect();
    for (const QString& id : m_document->getAllAnnotationIds())
        state.transforms.insert(id, m_document->getAnnotationTransform(id));
    return state;
}

// The state before the turn moved as the image moves when its rotation becomes state.rotation.
RotateFrameCommand::State RotateFrameCommand::turnedState(const State& state) const
{
    const CaptureModel* capture = m_document->captureModel();
    if (!capture)
        return state;
    const QSizeF frame(capture->mediaWidth(), capture->mediaHeight());
    const bool flipX = m_document->frameFlipX();
    const bool flipY = m_document->frameFlipY();
    const QTransform change = FrameTurn::change(frame, m_before.rotation, state.rotation, flipX, flipY);
    // The selection is in logical units, the artboard and annotations in media pixels, so the
    // selection needs a change built for the scaled frame: 3000 pixels at scale 2 are 1500 units.
    // A scale of zero or less counts as 1 and avoids a bad division.
    const double scale = capture->captureScaleFactor() > 0 ? capture->captureScaleFactor() : 1.0;
    const QTransform logicalChange =
        FrameTurn::change(frame / scale, m_before.rotation, state.rotation, flipX, flipY);

    State turned = state;
    turned.selection = FrameTurn::mapped(logicalChange, state.selection);
    const ArtboardRect& artboard = state.artboard;
    turned.artboard =
        artboardFrom(m_document, FrameTurn::mapped(change, QRect(artboard.x, artboard.y, artboard.width,
                                                                 artboard.height)));
    // A side's padding goes where the turn takes that side of the crop.
    const QPointF up = change.map(QPointF(0, -1)) - change.map(QPointF(0, 0));
    // Subtracting the mapped origin cancels the translation and leaves a pure direction.
    const QPointF right = change.map(QPointF(1, 0)) - change.map(QPointF(0, 0));
    // Picks the padding a direction points at. If the turn takes up, (0, -1), to (1, 0), y is
    // within 0.5 of zero and x is positive, so the old top padding lands in paddingRight.
    const auto sideOf = [](const QPointF& direction, State& target) -> int& {
        if (direction.y() < -0.5)
            return target.paddingTop;
        if (direction.y() > 0.5)
            return target.paddingBottom;
        return direction.x() > 0 ? target.paddingRight : target.paddingLeft;
    };
    // The values are read from state and written to turned, so no side is overwritten before it
    // has been moved.
    sideOf(up, turned) = state.paddingTop;
    sideOf(-up, turned) = state.paddingBottom;
    sideOf(right, turned) = state.paddingRight;
    sideOf(-right, turned) = state.paddingLeft;
    for (auto it = turned.transforms.begin(); it != turned.transforms.end(); ++it)
        it.value() = it.value() * change;
    return turned;
}

// The rotation goes last: its change notice finds the crop and the artboard already turned.
void RotateFrameCommand::applyState(const State& state)
{
    if (!m_document)
        return;
    if (CaptureModel* capture = m_document->captureModel()) {
        // The guard spans the selection, padding and artboard writes as one group and ends with
        // this block, before the annotations are touched.
        const ArtboardSyncGuard guard(m_document);
        capture->updateCurrentSelection(state.selection.x(), state.selection.y(), state.selection.width(),
                                        state.selection.height());
        m_document->setPaddingTop(state.paddingTop);
        m_document->setPaddingRight(state.paddingRight);
        m_document->setPaddingBottom(state.paddingBottom);
        m_document->setPaddingLeft(state.paddingLeft);
        m_document->setArtboardRect(state.artboard);
    }
    for (auto it = state.transforms.cbegin(); it != state.transforms.cend(); ++it) {
        m_document->setAnnotationTransform(it.key(), it.value());
        if (m_stack)
            m_stack->notifyAnnotationGeometryChanged(it.key());
    }
    m_document->setFrameRotation(state.rotation);
}
