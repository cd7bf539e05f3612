#include "rivevmstringproperty.h"

#include "rivdocument.h"

RiveVMStringProperty::RiveVMStringProperty(const QString &name, riv::ViewModelInstance *runtime, QObject *parent)
    : RiveVMProperty(name, runtime, parent)
    , m_seen(runtimeValue())
{
}

QByteArray RiveVMStringProperty::runtimeValue() const
{
    const riv::Value *v = current();
    return v ? v->text : QByteArray();
}

QString RiveVMStringProperty::value() const
{
    return QString::fromUtf8(runtimeValue());
}

void RiveVMStringProperty::setValue(const QString &value)
{
    const riv::Value *v = current();
    const QByteArray converted = value.toUtf8();
    if (!v || v->text == converted)
        return;
    riv::Value next = *v;
    next.text = converted;
    if (!write(next))
        return;
    notifyMutated();
    if (m_seen != converted) {
        m_seen = converted;
        emit valueChanged();
    }
}

void RiveVMStringProperty::poll()
{
    const QByteArray now = runtimeValue();
    if (now != m_seen) {
        m_seen = now;
        emit valueChanged();
    }
}
