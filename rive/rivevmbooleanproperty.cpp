#include "rivevmbooleanproperty.h"

#include "rivdocument.h"

RiveVMBooleanProperty::RiveVMBooleanProperty(const QString &name, riv::ViewModelInstance *runtime, QObject *parent)
    : RiveVMProperty(name, runtime, parent)
    , m_seen(runtimeValue())
{
}

bool RiveVMBooleanProperty::runtimeValue() const
{
    const riv::Value *v = current();
    return v ? v->boolean : bool();
}

bool RiveVMBooleanProperty::value() const
{
    return runtimeValue();
}

void RiveVMBooleanProperty::setValue(bool value)
{
    const riv::Value *v = current();
    const bool converted = value;
    if (!v || v->boolean == converted)
        return;
    riv::Value next = *v;
    next.boolean = converted;
    if (!write(next))
        return;
    notifyMutated();
    if (m_seen != converted) {
        m_seen = converted;
        emit valueChanged();
    }
}

void RiveVMBooleanProperty::poll()
{
    const bool now = runtimeValue();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
