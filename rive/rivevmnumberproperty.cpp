#include "rivevmnumberproperty.h"

#include "rivdocument.h"

RiveVMNumberProperty::RiveVMNumberProperty(const QString &name, riv::ViewModelInstance *runtime, QObject *parent)
    : RiveVMProperty(name, runtime, parent)
    , m_seen(runtimeValue())
{
}

float RiveVMNumberProperty::runtimeValue() const
{
    const riv::Value *v = current();
    return v ? v->number : float();
}

double RiveVMNumberProperty::value() const
{
    return double(runtimeValue());
}

void RiveVMNumberProperty::setValue(double value)
{
    const riv::Value *v = current();
    const float converted = float(value);
    if (!v || v->number == converted)
        return;
    riv::Value next = *v;
    next.number = converted;
    if (!write(next))
        return;
    notifyMutated();
    if (m_seen != converted) {
        m_seen = converted;
        emit valueChanged();
    }
}

void RiveVMNumberProperty::poll()
{
    const float now = runtimeValue();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
