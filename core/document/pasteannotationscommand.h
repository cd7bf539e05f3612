/*
 * An undoable paste of a list of annotations, each given as a type with two CBOR maps, that keeps
 * its own list and records the ids and states belonging to the paste.
 */
#pragma once

#include "documentcommand.h"
#include "stateserializer.h"

#include <QCborMap>
#include <QList>
#include <QStringList>

class PasteAnnotationsCommand : public DocumentCommand
{
public:
    struct AnnotationData
    {
        QString type;
        QCborMap annotationData;
        QCborMap compositionData;
    };

    PasteAnnotationsCommand(Document* document, DocumentCommandStack* stack, const QList<AnnotationData>& annotations,
                            QUndoCommand* parent = nullptr);
    ~PasteAnnotationsCommand() override;

    void undo() override;
    void redo() override;

    /* Returned by value, so a list taken earlier does not follow later changes. */
    QStringList pastedIds() const { return m_pastedIds; }

private:
    void pasteAll();

    QList<AnnotationData> m_annotations;
    QStringList m_pastedIds;
    QList<StateSerializer::AnnotationState> m_states;
    bool m_statesCaptured = false;
    QStringList m_assetIds;
};
