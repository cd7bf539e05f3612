/*
 * Declares the move of a single control point, identified by annotation and handle, as an undoable
 * command.
 */
#pragma once

#include "documentcommand.h"

#include <QPointF>

class UpdateControlPointCommand : public DocumentCommand
{
public:
    UpdateControlPointCommand(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                              const QString& controlPointId, const QPointF& position, QUndoCommand* parent = nullptr);
    ~UpdateControlPointCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void apply(const QPointF& position);

    QString m_annotationId;
    QString m_controlPointId;
    QPointF m_oldPosition;
    QPointF m_newPosition;
    /* Set by the first redo. Until then m_oldPosition is just a default point, and undo does
       nothing. */
    bool m_oldPositionCaptured = false;
};
