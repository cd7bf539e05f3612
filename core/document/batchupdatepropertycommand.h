/*
 * Declares the undo command that gives several annotations one property value and merges the
 * changes of one session.
 */
#pragma once

#include <QStringList>
#include <QUndoCommand>
#include <QVariant>
#include <QVariantMap>

class Document;
class DocumentCommandStack;

class BatchUpdatePropertyCommand : public QUndoCommand
{
public:
    BatchUpdatePropertyCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QString& propertyName, const QVariant& value, quint64 dragSessionId,
                               QUndoCommand* parent = nullptr);
    ~BatchUpdatePropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    QString m_propertyName;
    /* Old values by annotation id, filled by the first redo; an id missing here is skipped by redo
       and undo alike. */
    QVariantMap m_oldValues;
    QVariant m_newValue;
    quint64 m_dragSessionId;
    /* Kept apart from m_oldValues because that map can be empty even after a capture. */
    bool m_oldValuesCaptured = false;
};
