#pragma once

#include <QUndoCommand>

#include <functional>

// An undoable change of one value reached through a getter and a setter. The old value is read when
// the command is made, so a run of merged changes undoes to the value from before the first.
template<typename T>
class PropertyCommand : public QUndoCommand
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;

    PropertyCommand(const QString& text, Getter getter, Setter setter, const T& newValue, int id,
                    QUndoCommand* parent = nullptr)
        : QUndoCommand(text, parent)
        , m_getter(std::move(getter))
        , m_setter(std::move(setter))
        , m_newValue(newValue)
        , m_oldValue(m_getter())
        , m_id(id)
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
        if (!command)
            return false;
        m_newValue = command->m_newValue;
        return true;
    }

private:
    Getter m_getter;
    Setter m_setter;
    T m_newValue;
    T m_oldValue;
    int m_id;
};
