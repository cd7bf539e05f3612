#pragma once

#include "documentcommand.h"

#include <QHash>
#include <QPointF>
#include <QStringList>
#include <QTransform>

// Moves one annotation or several by the same offset; the steps of one drag merge into one move.
class MoveAnnotationCommand : public DocumentCommand
{
public:
    MoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                          const QPointF& delta, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~MoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    void moveFromStart();
    void applyTransforms(const QHash<QString, QTransform>& transforms);

    QStringList m_annotationIds;
    QPointF m_delta;
    QHash<QString, QTransform> m_oldTransforms;
    QHash<QString, QTransform> m_newTransforms;
    bool m_captured = false;
};
