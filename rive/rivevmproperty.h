#pragma once

#include "rivdocument.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace riv {
class ViewModelInstance;
}

// What the UI sees of one property of a view-model instance: a wrapper that reads the runtime value by the
// property's index, writes it by its name, and reports changes the runtime made itself when its parent instance
// finds the property changed. The parent keeps the runtime instance alive; without one every read gives its empty
// value and every write is ignored.
class RiveVMProperty : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Acquired via RiveViewModelInstance")
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Type type READ type CONSTANT)

public:
    enum class Type { Number, Boolean, String, Color, Enum, Trigger, ViewModel, List, Image, Artboard, Unknown };
    Q_ENUM(Type)

    QString name() const { return m_name; }
    virtual Type type() const = 0;
    // The property's index in its view model.
    qsizetype index() const { return m_index; }
    // Reports what changed in the runtime since the last poll or write; called when the property changed.
    virtual void poll() = 0;
    // Passes a frame on to the instances it holds; nested view models and lists hold some.
    virtual void advanceHeld() { }

protected:
    RiveVMProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent);

    riv::ViewModelInstance *runtime() const { return m_runtime; }
    const QByteArray &path() const { return m_path; }
    // The runtime's number, boolean, string, colour or enum value, or null.
    const riv::Value *current() const;
    // Writes a number, boolean, string, colour or enum value; false when the runtime refuses it.
    bool write(const riv::Value &value);
    // Tells the parent instance that the UI changed the runtime.
    void notifyMutated();

    // One field of a number, boolean, string or colour value; its empty value without one.
    template <typename Field>
    Field read(Field riv::Value::*field) const
    {
        const riv::Value *value = current();
        return value ? value->*field : Field();
    }
    // Writes the field when the runtime holds another value, then tells the parent; true when that changed the
    // last-seen value, which then follows.
    template <typename Field>
    bool store(Field riv::Value::*field, const Field &converted, Field &seen)
    {
        const riv::Value *value = current();
        if (!value || value->*field == converted)
            return false;
        riv::Value next = *value;
        next.*field = converted;
        if (!write(next))
            return false;
        notifyMutated();
        return follow(converted, seen);
    }
    // True when the runtime's field differs from the last-seen value, which then follows.
    template <typename Field>
    bool refresh(Field riv::Value::*field, Field &seen) const
    {
        return follow(read(field), seen);
    }

private:
    template <typename Field>
    static bool follow(const Field &now, Field &seen)
    {
        if (now == seen)
            return false;
        seen = now;
        return true;
    }

    const QString m_name;
    const QByteArray m_path;
    const qsizetype m_index;
    riv::ViewModelInstance *const m_runtime;
};
