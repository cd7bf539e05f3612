/*
 * Declares the resize of one annotation as an undoable command that collects its own old state
 * from the document.
 */
#pragma once

#include "documentcommand.h"
#include "editortypes.h"

#include <QRectF>

class UpdateBoundsCommand : public DocumentCommand
{
public:
    UpdateBoundsCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                        const QRectF& bounds, EditorTypes::ResizeSource source, quint64 dragSessionId,
                        QUndoCommand* parent = nullptr);
    ~UpdateBoundsCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    QString m_annotationId;
    QRectF m_oldBounds;
    QRectF m_newBounds;
    EditorTypes::ResizeSource m_source;
    bool m_captured = false;
    bool m_oldWidthCommitted = false;
    /* Tells a recorded false apart from no recorded flag; undo writes widthCommitted only when
       this is set. */
    bool m_hasOldWidthCommitted = false;
};
