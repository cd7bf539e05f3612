#pragma once

#include "stateserializer.h"

#include <QPointer>
#include <QUndoCommand>

class Document;
class DocumentCommandStack;

// Holds one annotation's id and the snapshot that brings it back under that id.
class BaseAnnotationCommand : public QUndoCommand
{
public:
    BaseAnnotationCommand(const QString& text, Document* document, DocumentCommandStack* stack,
                          const QString& annotationId, QUndoCommand* parent = nullptr);
    ~BaseAnnotationCommand() override;

    QString annotationId() const { return m_annotationId; }

    static StateSerializer::AnnotationState captureAnnotationState(Document* document, const QString& annotationId);
    static bool restoreAnnotationState(Document* document, DocumentCommandStack* stack, const QString& annotationId,
                                       const StateSerializer::AnnotationState& state);

protected:
    // Takes the snapshot once; a failed capture is tried again on the next call.
    void captureState();
    void restoreState();

    Document* m_document;
    QPointer<DocumentCommandStack> m_stack;
    QString m_annotationId;
    StateSerializer::AnnotationState m_state;
};
