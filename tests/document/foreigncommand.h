#pragma once

#include <QUndoCommand>

// A command of no kind of ours that reports a given merge id, as the undo stack may offer it to a
// command of another kind for a merge.
class ForeignCommand : public QUndoCommand
{
public:
    explicit ForeignCommand(int id)
        : m_id(id)
    {
    }
    int id() const override { return m_id; }

private:
    int m_id;
};
