#pragma once

#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class FlipAnnotationCommand : public QUndoCommand
{
public:
    FlipAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          bool horizontal, QUndoCommand* parent = nullptr);
    ~FlipAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    bool m_horizontal;
    bool m_oldFlipX = false;
    bool m_oldFlipY = false;
    QTransform m_oldTransform;
    bool m_captured = false;
};
