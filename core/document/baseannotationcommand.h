#pragma once

#include "documentcommand.h"
#include "stateserializer.h"

// Holds one annotation's id and the snapshot that brings it back under that id.
class BaseAnnotationCommand : public DocumentCommand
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

    QString m_annotationId;
    StateSerializer::AnnotationState m_state;
};
