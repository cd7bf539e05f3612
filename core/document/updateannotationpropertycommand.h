#pragma once

#include "documentcommand.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Sets one property of one annotation or several to the same value; the steps of one drag merge.
// An annotation without the property is left alone.
class UpdateAnnotationPropertyCommand : public DocumentCommand
{
public:
    UpdateAnnotationPropertyCommand(Document* document, DocumentCommandStack* stack,
                                    const QStringList& annotationIds, const QString& propertyName,
                                    const QVariant& value, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~UpdateAnnotationPropertyCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    QStringList m_annotationIds;
    QString m_propertyName;
    QVariantMap m_oldValues;
    QVariant m_newValue;
    bool m_oldValuesCaptured = false;
};
