/*
 * Exposes an enum property by index and by name, with the names taken from the file's document
 * once at construction. Both setters end in selected(), which reports the write and then lets
 * poll() decide whether the value changed.
 */
#include "rivevmenumproperty.h"

#include "rivfile.h"
#include "rivviewmodelinstance.h"

QStringList RiveVMEnumProperty::valueNames(const riv::ViewModelInstance *runtime, qsizetype index)
{
    if (!runtime || !runtime->file() || index < 0 || index >= runtime->viewModel().properties.size())
        return {};
    const riv::Property *property = &runtime->viewModel().properties.at(index);
    if (property->kind != riv::PropertyKind::Enum)
        return {};
    const QList<riv::Enum> &enums = runtime->file()->document().enums;
    // The property refers to its enum by position in the document, so the reference is checked
    // before use.
    if (property->reference < 0 || property->reference >= enums.size())
        return {};
    QStringList names;
    for (const QByteArray &value : enums.at(property->reference).values)
        names.append(QString::fromUtf8(value));
    return names;
}

RiveVMEnumProperty::RiveVMEnumProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                       QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_values(valueNames(runtime, index))
    , m_seen(valueIndex())
{
}

int RiveVMEnumProperty::valueIndex() const
{
    // Without a current value the index is -1, for which valueName() gives an empty string.
    const riv::Value *v = current();
    return v ? v->index : -1;
}

QString RiveVMEnumProperty::valueName() const
{
    const int index = valueIndex();
    return index >= 0 && index < m_values.size() ? m_values.at(index) : QString();
}

void RiveVMEnumProperty::setValueIndex(int index)
{
    const riv::Value *v = current();
    if (!v || index < 0 || index == v->index)
        return;
    // A copy of the whole value, so that only the index differs in what is written.
    riv::Value next = *v;
    next.index = index;
    if (write(next))
        selected();
}

void RiveVMEnumProperty::setValueName(const QString &name)
{
    if (runtime() && runtime()->setEnumValue(path(), name.toUtf8()))
        selected();
}

// The write is reported even when the index stays the same; valueChanged comes from poll() only if
// it moved.
void RiveVMEnumProperty::selected()
{
    notifyMutated();
    poll();
}

void RiveVMEnumProperty::poll()
{
    const qint32 now = valueIndex();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
