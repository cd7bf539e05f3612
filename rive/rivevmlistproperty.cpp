/*
 * Gives access to a runtime list and makes item instances on request, cached by position. An edit
 * changes the runtime first, then drops that cache, then reports the write and the change.
 */
#include "rivevmlistproperty.h"

#include "riveviewmodelinstance.h"
#include "rivviewmodelinstance.h"

RiveVMListProperty::RiveVMListProperty(const QString &name, qsizetype index, riv::ViewModelInstance *runtime,

                                       QObject *parent)
    : RiveVMProperty(name, index, runtime, parent)
    , m_seen(count())
{
}

int RiveVMListProperty::count() const
{
    return runtime() ? int(runtime()->listSize(path())) : 0;
}

RiveViewModelInstance *RiveVMListProperty::itemAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    // An index without an entry yields null and falls through to creation.
    if (RiveViewModelInstance *cached = m_items.value(index))
        return cached;
    std::shared_ptr<riv::ViewModelInstance> item = runtime()->listItem(path(), index);
    if (!item)
        return nullptr;
    auto *instance = new RiveViewModelInstance(std::move(item), this);
    // A write inside the item is passed up as a mutation of this list's owner.
    connect(instance, &RiveViewModelInstance::propertyMutated, this, &RiveVMListProperty::notifyMutated);
    m_items.insert(index, instance);
    return instance;
}

void RiveVMListProperty::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    runtime()->removeListItem(path(), index);
    // Later items have moved down by one, so objects cached by position would stand for the wrong
    // items.
    invalidateWrapperCache();
    notifyMutated();
    poll();
}

void RiveVMListProperty::swap(int first, int second)
{
    const int size = count();
    if (first < 0 || second < 0 || first >= size || second >= size || first == second)
        return;
    runtime()->swapListItems(path(), first, second);
    invalidateWrapperCache();
    notifyMutated();
    // Emitted directly, since a swap leaves the count alone and poll() would stay silent.
    emit countChanged();
}

void RiveVMListProperty::clear()
{
    if (!runtime())
        return;
    // Removes the first item until none is left, reading the count again on each pass.
    while (count() > 0)
        runtime()->removeListItem(path(), 0);
    invalidateWrapperCache();
    notifyMutated();
    poll();
}

void RiveVMListProperty::invalidateWrapperCache()
{
    // Deletion waits for the event loop, as QML may still hold these objects.
    for (RiveViewModelInstance *item : std::as_const(m_items))
        item->deleteLater();
    m_items.clear();
}

void RiveVMListProperty::poll()
{
    const int now = count();
    if (now != m_seen) {
        m_seen = now;
        emit countChanged();
    }
}

void RiveVMListProperty::advanceHeld()
{
    for (RiveViewModelInstance *item : std::as_const(m_items))
        item->advance();
}
