/*
 * An undoable removal of several annotations that keeps what it needs to bring them back.
 */
#pragma once

#include "documentcommand.h"
#include "stateserializer.h"

#include <QMap>
#include <QStringList>

class RemoveAnnotationsCommand : public DocumentCommand
{
public:
    RemoveAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                             QUndoCommand* parent = nullptr);
    ~RemoveAnnotationsCommand() override;

    void undo() override;
    void redo() override;

private:
    void captureState();

    QStringList m_annotationIds;
    /* Keyed by annotation id; an id whose capture failed has no entry. */
    QMap<QString, StateSerializer::AnnotationState> m_states;
    QStringList m_savedOrder;
};
