/*
 * An undoable horizontal or vertical flip of one annotation, found by its id.
 */
#pragma once

#include "documentcommand.h"

#include <QTransform>

class FlipAnnotationCommand : public DocumentCommand
{
public:
    FlipAnnotationCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                          bool horizontal, QUndoCommand* parent = nullptr);
    ~FlipAnnotationCommand() override;

    void undo() override;
    void redo() override;

private:
    QString m_annotationId;
    bool m_horizontal;
    bool m_oldFlipX = false;
    bool m_oldFlipY = false;
    QTransform m_oldTransform;
    /* Until redo has recorded the old values, undo has nothing to restore and returns. */
    bool m_captured = false;
};
