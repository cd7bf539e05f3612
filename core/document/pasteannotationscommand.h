#pragma once

#include "stateserializer.h"

#include <QCborMap>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// Adds copied annotations under new identifiers. Undo takes them out again; a later redo brings
// them back under the same identifiers. The assets the entries show are released when the command
// is discarded from the history.
class PasteAnnotationsCommand : public QUndoCommand
{
public:
    PasteAnnotationsCommand(Document* document, const QList<QString>& types, const QList<QCborMap>& annotations,
                            const QList<QCborMap>& compositions, QUndoCommand* parent = nullptr);
    ~PasteAnnotationsCommand() override;

    void redo() override;
    void undo() override;

    QStringList pastedIds() const { return m_pastedIds; }

private:
    void pasteEntries();

    QPointer<Document> m_document;
    QPointer<DocumentCommandStack> m_stack;
    QList<QString> m_types;
    QList<QCborMap> m_annotations;
    QList<QCborMap> m_compositions;
    QStringList m_assetIds;
    QStringList m_pastedIds;
    QList<StateSerializer::AnnotationState> m_states;
    bool m_pasted = false;
};
