/*
 * Reads and writes a boolean through the base class's read, store and refresh. The last two share
 * m_seen, the value last seen or written, and valueChanged follows only when they return true.
 */
#include "rivevmbooleanproperty.h"

RiveVMBooleanProperty::RiveVMBooleanProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                             QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(read(&riv::Value::boolean))
{
}

bool RiveVMBooleanProperty::value() const
{
    return read(&riv::Value::boolean);
}

void RiveVMBooleanProperty::setValue(bool value)
{
    if (store(&riv::Value::boolean, value, m_seen))
        emit valueChanged();
}

void RiveVMBooleanProperty::poll()
{
    if (refresh(&riv::Value::boolean, m_seen))
        emit valueChanged();
}
