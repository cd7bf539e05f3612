/*
 * Passes each selected region on, unchanged and at once, to the handler set, or drops it while
 * there is none.
 */
#include "scrollregionbridge.h"

ScrollRegionBridge::ScrollRegionBridge(QObject* parent)
    : QObject(parent)
{
}

void ScrollRegionBridge::setSelectionHandler(SelectionHandler handler)
{
    m_selectionHandler = std::move(handler);
}

void ScrollRegionBridge::onSelected(int gX, int gY, int w, int h, int screenIndex)
{
    if (m_selectionHandler)
        m_selectionHandler(gX, gY, w, h, screenIndex);
}
