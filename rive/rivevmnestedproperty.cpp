/*
 * Wraps the instance a view-model property refers to and replaces the wrapper when the reference
 * changes. poll() notes the new instance at once but queues the rebuild, so several changes before
 * the event loop runs cause one rebuild and one signal.
 */
#include "rivevmnestedproperty.h"

#include "riveviewmodelinstance.h"
#include "rivviewmodelinstance.h"

RiveVMNestedProperty::RiveVMNestedProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                           QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(referenced())
{
    // Built directly, as nothing can be connected to valueChanged yet.
    rebuildWrapper();
}

std::shared_ptr<riv::ViewModelInstance> RiveVMNestedProperty::referenced() const
{
    return runtime() ? runtime()->nested(path()) : nullptr;
}

void RiveVMNestedProperty::rebuildWrapper()
{
    m_rebuildPending = false;
    if (m_child)
        m_child->deleteLater(); // QML may still hold it
    m_child = nullptr;
    // A null reference leaves no child.
    if (!m_seen)
        return;
    m_child = new RiveViewModelInstance(m_seen, this);
    connect(m_child, &RiveViewModelInstance::propertyMutated, this, &RiveVMNestedProperty::notifyMutated);
}

void RiveVMNestedProperty::poll()
{
    if (!runtime())
        return;
    std::shared_ptr<riv::ViewModelInstance> now = referenced();
    if (now == m_seen)
        return;
    // A rebuild already asked for takes the instance seen last.
    m_seen = std::move(now);
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuildWrapper();
            emit valueChanged();
        },
        Qt::QueuedConnection);
}

void RiveVMNestedProperty::advanceHeld()
{
    // While a rebuild is pending the child still wraps the earlier instance, so it is not
    // advanced.
    if (m_child && !m_rebuildPending)
        m_child->advance();
}
