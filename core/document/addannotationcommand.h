/*
 * Declares the undoable addition of one annotation; the type and properties stay with the command
 * for creation, for rebuilding and for the asset release.
 */
#pragma once

#include "baseannotationcommand.h"

#include <QVariantMap>

class Document;
class DocumentCommandStack;

class AddAnnotationCommand : public BaseAnnotationCommand
{
public:
    AddAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& type,
                         const QVariantMap& properties, QUndoCommand* parent = nullptr);
    ~AddAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    QString m_type;
    QVariantMap m_properties;
};
