/*
 * Declares the undo command that shifts several annotations by one offset and merges the steps of
 * one drag.
 */
#pragma once

#include <QMap>
#include <QPointF>
#include <QStringList>
#include <QTransform>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class BatchMoveAnnotationCommand : public QUndoCommand
{
public:
    BatchMoveAnnotationCommand(Document* document, DocumentCommandStack* stack, const QStringList& annotationIds,
                               const QPointF& delta, quint64 dragSessionId, QUndoCommand* parent = nullptr);
    ~BatchMoveAnnotationCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    /* Plain pointers that the command does not own; the methods test them for null before use. */
    Document* m_document;
    DocumentCommandStack* m_stack;
    QStringList m_annotationIds;
    /* The whole offset from m_oldTransforms; it grows with each merged step. */
    QPointF m_delta;
    /* Each annotation's transform from before the move, by id; merging leaves it as it was. */
    QMap<QString, QTransform> m_oldTransforms;
    quint64 m_dragSessionId;
};
