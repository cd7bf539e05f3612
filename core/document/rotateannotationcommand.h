#pragma once

#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class RotateAnnotationCommand : public QUndoCommand
{
public:
    RotateAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                            double angle, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~RotateAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    double m_angle;
    QTransform m_oldTransform;
    QTransform m_newTransform;
    quint64 m_dragSessionId;
};
