#pragma once

#include "editortypes.h"

#include <QRectF>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

class UpdateBoundsCommand : public QUndoCommand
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
    Document* m_document;
    DocumentCommandStack* m_stack;
    QString m_annotationId;
    QRectF m_oldBounds;
    QRectF m_newBounds;
    EditorTypes::ResizeSource m_source;
    quint64 m_dragSessionId;
    bool m_captured = false;
    bool m_oldWidthCommitted = false;
    bool m_hasOldWidthCommitted = false;
};
