#pragma once

#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class ChangeLayerCommand : public QUndoCommand
{
public:
    ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId, int layer,
                       QUndoCommand* parent = nullptr);
    ~ChangeLayerCommand() override;

    void undo() override;
    void redo() override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    int m_newLayer;
    int m_oldLayer = 0;
    bool m_captured = false;
};
