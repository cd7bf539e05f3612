#pragma once

#include <QUndoCommand>

#include <memory>
#include <vector>

// The artboard and document-property edits of one drag session as one undo step: crop, background,
// crop reposition and document properties, whatever their kind or property name. A later edit merges
// into the held edit of its kind when that one takes it, so that each rect and property keeps its first
// old and its last new value; any other edit joins the step.
class ArtboardSessionCommand : public QUndoCommand
{
public:
    // Takes ownership of the edit.
    ArtboardSessionCommand(QUndoCommand* edit, quint64 dragSessionId);
    ~ArtboardSessionCommand() override;

    void undo() override;
    void redo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

    quint64 dragSessionId() const { return m_dragSessionId; }
    int editCount() const { return int(m_edits.size()); }

private:
    void add(const std::shared_ptr<QUndoCommand>& edit);

    // Shared, so that a merged step keeps the edits of the step that the undo stack deletes.
    std::vector<std::shared_ptr<QUndoCommand>> m_edits;
    quint64 m_dragSessionId;
};
