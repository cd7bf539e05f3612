/*
 * Connects property wrappers to a runtime instance and to the parent that hears of UI changes; a
 * null runtime makes current() null and write() false.
 */
#include "rivevmproperty.h"

#include "riveviewmodelinstance.h"
#include "rivviewmodelinstance.h"

RiveVMProperty::RiveVMProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_path(name.toUtf8())
    , m_index(index)
    , m_runtime(runtime)
{
}

void RiveVMProperty::notifyMutated()
{
    // A parent of another type, or none, is skipped.
    if (auto *instance = qobject_cast<RiveViewModelInstance *>(parent()))
        instance->notifyMutated();
}

const riv::Value *RiveVMProperty::current() const
{
    return m_runtime ? m_runtime->valueAt(m_index) : nullptr;
}

bool RiveVMProperty::write(const riv::Value &value)
{
    return m_runtime && m_runtime->set(m_path, value);
}
