#include "rotateframecommand.h"

#include "document.h"

#include <QObject>

RotateFrameCommand::RotateFrameCommand(Document* document, DocumentCommandStack* stack, bool clockwise,
                                       QUndoCommand* parent)
    : DocumentCommand(clockwise ? QObject::tr("Rotate Clockwise") : QObject::tr("Rotate Counter-Clockwise"),
                      document, stack, 0, parent)
    , m_clockwise(clockwise)
    , m_oldRotation(document ? document->frameRotation() : 0)
    , m_newRotation((m_oldRotation + (clockwise ? 90 : 270)) % 360)
{
}

RotateFrameCommand::~RotateFrameCommand() = default;

void RotateFrameCommand::undo()
{
    if (m_document)
        m_document->setFrameRotation(m_oldRotation);
}

void RotateFrameCommand::redo()
{
    if (m_document)
        m_document->setFrameRotation(m_newRotation);
}
