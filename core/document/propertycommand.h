#pragma once

#include <QUndoCommand>

#include <functional>
#include <optional>

// An undoable change of one value reached through a setter. The old value is read through the getter
// when the command is made, or given by the caller together with the drag session the change belongs
// to; a run of merged changes undoes to the value from before the first.
template<typename T>
class PropertyCommand : public QUndoCommand
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    PropertyCommand(const QString& text, const Getter& getter, Setter setter, const T& newValue, int id,
                    QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent)
        , m_setter(std::move(setter))
        , m_newValue(newValue)
        , m_oldValue(getter())
        , m_id(id)
    {
    }
    // Merges only with a change of the same drag session.
    PropertyCommand(const QString& text, Setter setter, const T& oldValue, const T& newValue, int id,
                    quint64 dragSessionId, QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent)
        , m_setter(std::move(setter))
        , m_newValue(newValue)
        , m_oldValue(oldValue)
        , m_id(id)
        , m_dragSessionId(dragSessionId)
    {
    }
    ~PropertyCommand() override = default;

    void undo() override { m_setter(m_oldValue); }
    void redo() override { m_setter(m_newValue); }
    int id() const override { return m_id; }

    bool mergeWith(const QUndoCommand* other) override
    {
        if (m_id < 0 || other->id() != m_id)
            return false;
        const auto* command = dynamic_cast<const PropertyCommand<T>*>(other);
        if (!command || command->m_dragSessionId != m_dragSessionId)
            return false;
        m_newValue = command->m_newValue;
        return true;
    }

private:
    Setter m_setter;
    T m_newValue;
    T m_oldValue;
    int m_id;
    std::optional<quint64> m_dragSessionId;
};
