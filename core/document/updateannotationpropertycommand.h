#pragma once

#include <QUndoCommand>
#include <QVariant>

class Document;
class DocumentCommandStack;

class UpdateAnnotationPropertyCommand : public QUndoCommand
{
public:
    UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                    const QString& propertyName, const QVariant& value, quint64 dragSessionId,
                                    QUndoCommand* parent = nullptr);
    ~UpdateAnnotationPropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    quint64 m_dragSessionId;
    bool m_oldValueCaptured = false;
};
