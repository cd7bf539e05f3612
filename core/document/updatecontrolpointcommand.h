#pragma once

#include <QPointF>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class UpdateControlPointCommand : public QUndoCommand
{
public:
    UpdateControlPointCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                              const QString& controlPointId, const QPointF& position, QUndoCommand* parent = nullptr);
    ~UpdateControlPointCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QPointF& position);

    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QString m_controlPointId;
    QPointF m_oldPosition;
    QPointF m_newPosition;
    bool m_oldPositionCaptured = false;
};
