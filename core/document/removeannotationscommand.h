#pragma once

#include "stateserializer.h"

#include <QMap>
#include <QStringList>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class RemoveAnnotationsCommand : public QUndoCommand
{
public:
    RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                             QUndoCommand* parent = nullptr);
    ~RemoveAnnotationsCommand() override;

    void undo() override;
    void redo() override;

private:
    void captureState();

    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    QMap<QString, StateSerializer::AnnotationState> m_states;
    QStringList m_savedOrder;
};
