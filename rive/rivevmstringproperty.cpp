/*
 * Shows the runtime's UTF-8 text to QML as a QString, keeping the last-seen copy in bytes.
 */
#include "rivevmstringproperty.h"

RiveVMStringProperty::RiveVMStringProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                           QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(read(&riv::Value::text))
{
}

QString RiveVMStringProperty::value() const
{
    return QString::fromUtf8(read(&riv::Value::text));
}

void RiveVMStringProperty::setValue(const QString &value)
{
    // The last-seen bytes follow the write, so the next poll does not signal it again.
    if (store(&riv::Value::text, value.toUtf8(), m_seen))
        emit valueChanged();
}

void RiveVMStringProperty::poll()
{
    if (refresh(&riv::Value::text, m_seen))
        emit valueChanged();
}
