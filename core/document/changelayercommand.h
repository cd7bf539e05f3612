/*
 * Undoable change of one annotation's layer, which it names by id on every run rather than keep a
 * pointer to its composition.
 */
#pragma once

#include "documentcommand.h"

class ChangeLayerCommand : public DocumentCommand
{
public:
    ChangeLayerCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId, int layer,
                       QUndoCommand* parent = nullptr);
    ~ChangeLayerCommand() override;

    void undo() override;
    void redo() override;

private:
    QString m_annotationId;
    int m_newLayer;
    int m_oldLayer = 0;
    bool m_captured = false;
};
