/*
 * Turns the runtime's fire count into a signal: poll() compares it with the last one seen.
 */
#include "rivevmtriggerproperty.h"

#include "rivviewmodelinstance.h"

RiveVMTriggerProperty::RiveVMTriggerProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                             QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(fireCount())
{
}

quint32 RiveVMTriggerProperty::fireCount() const
{
    return runtime() ? runtime()->triggerCountAt(index()) : 0;
}

void RiveVMTriggerProperty::fire()
{
    if (runtime() && runtime()->fireTrigger(path()))
        notifyMutated();
}

void RiveVMTriggerProperty::poll()
{
    const quint32 now = fireCount();
    // Tested for inequality, so a count that wraps still registers; going from 3 to 5 gives one
    // signal.
    if (now != m_seen) {
        m_seen = now;
        emit triggered();
    }
}
