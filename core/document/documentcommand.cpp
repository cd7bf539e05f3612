/*
 * Stores the document, stack and drag session that derived commands work with; text and parent go
 * straight to QUndoCommand.
 */
#include "documentcommand.h"

#include "documentcommandstack.h"

DocumentCommand::DocumentCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                                 quint64 dragSessionId, QUndoCommand* parent)
    : QUndoCommand(text, parent)
    , m_document(document)
    , m_stack(stack)
    , m_dragSessionId(dragSessionId)
{
}

DocumentCommand::~DocumentCommand() = default;
