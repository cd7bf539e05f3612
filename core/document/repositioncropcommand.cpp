/*
 * Switches the capture's selection between an old and a new crop against one fixed background
 * rectangle. undo() and redo() share one path and differ only in the crop they pass; it is set
 * outright, not as an offset.
 */
#include "repositioncropcommand.h"

#include "artboardfrom.h"
#include "artboardsyncguard.h"
#include "capturemodel.h"
#include "commandids.h"
#include "document.h"

#include <QObject>

namespace {

void selectCapture(CaptureModel* capture, const QRect& rect)
{
    capture->updateCurrentSelection(rect.x(), rect.y(), rect.width(), rect.height());
}

}

RepositionCropCommand::RepositionCropCommand(Document* document, DocumentCommandStack* stack, const QRect& oldCrop,
                                             const QRect& newCrop, const QRect& background, quint64 dragSessionId,
                                             QUndoCommand* parent)
    : DocumentCommand(QObject::tr("Reposition Crop"), document, stack, dragSessionId, parent)
    , m_oldCrop(oldCrop)
    , m_newCrop(newCrop)
    , m_background(background)
{
}

RepositionCropCommand::~RepositionCropCommand() = default;

void RepositionCropCommand::undo()
{
    applyCropWithFixedBackground(m_oldCrop);
}

void RepositionCropCommand::redo()
{
    applyCropWithFixedBackground(m_newCrop);
}

int RepositionCropCommand::id() const
{
    return CommandIds::RepositionCrop;
}

bool RepositionCropCommand::mergeWith(const QUndoCommand* other)
{
    const auto* command = sameDragSession<RepositionCropCommand>(other);
    if (!command)
        return false;
    // Only the new crop is taken over, so undo still returns to the start of the drag: a move from
    // x 10 to 20 merged with one from 20 to 35 becomes 10 to 35.
    m_newCrop = command->m_newCrop;
    return true;
}

void RepositionCropCommand::applyCropWithFixedBackground(const QRect& crop)
{
    if (!m_document || !m_document->captureModel())
        return;
    // Held until the function returns, so it spans the selection, artboard and padding changes
    // together.
    const ArtboardSyncGuard guard(m_document);
    selectCapture(m_document->captureModel(), crop);
    m_document->setArtboardRect(artboardFrom(m_document, m_background));
    m_document->updatePaddingFromArtboard(m_background);
}
