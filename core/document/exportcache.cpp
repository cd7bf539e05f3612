#include "exportcache.h"

#include "documentcommandstack.h"

ExportCache::ExportCache(DocumentCommandStack* commandStack, QObject* parent)
    : QObject(parent)
    , m_commandStack(commandStack)
{
}

DocumentCommandStack* ExportCache::commandStack() const
{
    return m_commandStack;
}
