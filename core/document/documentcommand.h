#pragma once

#include <QPointer>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// An undo command of one document: the document it changes, the stack it reports to and the drag
// session it belongs to (0 outside a drag), so that the steps of one gesture merge into one.
class DocumentCommand : public QUndoCommand
{
public:
    DocumentCommand(const QString& text, Document* document, DocumentCommandStack* stack, quint64 dragSessionId,
                    QUndoCommand* parent = nullptr);
    ~DocumentCommand() override;

    quint64 dragSessionId() const { return m_dragSessionId; }

protected:
    // The other command when it is of the same kind and from the same drag session, null otherwise.
    template<typename Command>
    const Command* sameDragSession(const QUndoCommand* other) const
    {
        const auto* command = dynamic_cast<const Command*>(other);
        return command && command->dragSessionId() == m_dragSessionId ? command : nullptr;
    }

    Document* m_document;
    QPointer<DocumentCommandStack> m_stack;

private:
    quint64 m_dragSessionId;
};
