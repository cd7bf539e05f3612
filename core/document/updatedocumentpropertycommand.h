#pragma once

#include "documentcommand.h"

#include <QVariant>

// A change of a document property named at run time; the steps of one drag merge.
class UpdateDocumentPropertyCommand : public DocumentCommand
{
public:
    UpdateDocumentPropertyCommand(Document* document, DocumentCommandStack* stack, const QString& propertyName,
                                  const QVariant& value, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~UpdateDocumentPropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    // Writes the value through the document's property, building structured values from plain maps.
    void applyValue(const QVariant& value);

private:
    QString m_propertyName;
    QVariant m_oldValue;
    QVariant m_newValue;
    bool m_oldValueRead = false;
};
