#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace riv {
class ViewModelInstance;
struct Value;
}

// What the UI sees of one property of a view-model instance: a wrapper that reads and writes the runtime value by
// its name and finds changes the runtime made itself when polled. Its parent instance keeps the runtime instance
// alive; without one every read gives its empty value and every write is ignored.
class RiveVMProperty : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(Type type READ type CONSTANT)

public:
    enum class Type { Number, Boolean, String, Color, Enum, Trigger, ViewModel, List, Image, Artboard, Unknown };
    Q_ENUM(Type)

    QString name() const { return m_name; }
    virtual Type type() const = 0;
    // Reports what changed in the runtime since the last poll or write.
    virtual void poll() = 0;

protected:
    RiveVMProperty(const QString &name, riv::ViewModelInstance *runtime, QObject *parent);

    riv::ViewModelInstance *runtime() const { return m_runtime; }
    const QByteArray &path() const { return m_path; }
    // The runtime's number, boolean, string, colour or enum value, or null.
    const riv::Value *current() const;
    // Writes a number, boolean, string, colour or enum value; false when the runtime refuses it.
    bool write(const riv::Value &value);
    // Tells the parent instance that the UI changed the runtime.
    void notifyMutated();

private:
    const QString m_name;
    const QByteArray m_path;
    riv::ViewModelInstance *const m_runtime;
};
