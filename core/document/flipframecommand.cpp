/*
 * Mirrors the frame by inverting one flip flag; as a mirror is its own inverse, undo and redo
 * share the same step.
 */
#include "flipframecommand.h"

#include "document.h"

#include <QObject>

FlipFrameCommand::FlipFrameCommand(Document* document, DocumentCommandStack* stack, bool horizontal,
                                   QUndoCommand* parent)
    : DocumentCommand(horizontal ? QObject::tr("Flip Image Horizontal") : QObject::tr("Flip Image Vertical"),
                      document, stack, 0, parent)
    , m_horizontal(horizontal)
{
}

FlipFrameCommand::~FlipFrameCommand() = default;

void FlipFrameCommand::undo()
{
    toggle();
}

void FlipFrameCommand::redo()
{
    toggle();
}

// Works from the current flag, not a stored one: false becomes true on redo and false again on
// undo.
void FlipFrameCommand::toggle()
{
    if (!m_document)
        return;
    if (m_horizontal)
        m_document->setFrameFlipX(!m_document->frameFlipX());
    else
        m_document->setFrameFlipY(!m_document->frameFlipY());
}
