#pragma once

#include <QPointF>
#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class MoveAnnotationCommand : public QUndoCommand
{
public:
    MoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          const QPointF& delta, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~MoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QPointF m_delta;
    QTransform m_oldTransform;
    QTransform m_newTransform;
    bool m_captured = false;
    quint64 m_dragSessionId;
};
