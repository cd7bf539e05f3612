/*
 * Exposes a runtime float to QML as a double, with setValue() and poll() sharing one last-seen
 * value.
 */
#include "rivevmnumberproperty.h"

RiveVMNumberProperty::RiveVMNumberProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                           QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(read(&riv::Value::number))
{
}

double RiveVMNumberProperty::value() const
{
    return double(read(&riv::Value::number));
}

void RiveVMNumberProperty::setValue(double value)
{
    // Narrowed first, so writing 0.1 over a stored 0.1f compares equal and does nothing.
    if (store(&riv::Value::number, float(value), m_seen))
        emit valueChanged();
}

void RiveVMNumberProperty::poll()
{
    if (refresh(&riv::Value::number, m_seen))
        emit valueChanged();
}
