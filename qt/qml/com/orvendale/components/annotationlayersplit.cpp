/*
 * Moves the items painted before and after the live ones into two containers and puts them back on
 * joining. splitAround takes the paint order, moves both ends, places the views beside the live
 * items and starts watching for changes that make the split outdated; join undoes this in reverse.
 * The two counts are the split state that the properties report. viewsReady follows separately,
 * after the window's next synchronization.
 */
#include "annotationlayersplit.h"

#include <QQuickWindow>

#include <algorithm>

bool AnnotationLayerSplit::isSplit() const
{
    return m_beneathCount > 0 || m_aboveCount > 0;
}

bool AnnotationLayerSplit::hasBeneath() const
{
    return m_beneathCount > 0;
}

bool AnnotationLayerSplit::hasAbove() const
{
    return m_aboveCount > 0;
}

bool AnnotationLayerSplit::viewsReady() const
{
    return m_viewsReady;
}

void AnnotationLayerSplit::setViewsReady(bool ready)
{
    if (m_viewsReady == ready)
        return;
    m_viewsReady = ready;
    emit viewsReadyChanged();
}

// Queued: the slot runs on this thread once the frame that carries the split has been synchronized.
void AnnotationLayerSplit::readyViewsAfterNextSync()
{
    QQuickWindow* window = m_layerItem->window();
    // Without a window there is no frame to wait for.
    if (!window) {
        setViewsReady(true);
        return;
    }
    const int split = ++m_splits;
    m_syncWatch = connect(window, &QQuickWindow::afterSynchronizing, this, [this, split] {
        disconnect(m_syncWatch);
        setViewsReady(split == m_splits && isSplit());
    }, Qt::QueuedConnection);
}

// The shown children below the ceiling, ordered as the scene graph paints them: by z, then by place.
// Repeaters stay where they are: their delegates are created into their parent.
QList<QQuickItem*> AnnotationLayerSplit::paintOrder() const
{
    QList<QQuickItem*> order;
    for (QQuickItem* child : m_layerItem->childItems()) {
        // The containers and their views are children of the layer too and must not be moved into
        // each other.
        if (child == m_beneath || child == m_above || child == m_beneathView || child == m_aboveView
            || child->inherits("QQuickRepeater") || !child->isVisible() || child->z() >= m_ceiling)
            continue;
        order.append(child);
    }
    std::stable_sort(order.begin(), order.end(), [](const QQuickItem* a, const QQuickItem* b) { return a->z() < b->z(); });
    return order;
}

void AnnotationLayerSplit::splitAround(const QList<QQuickItem*>& live)
{
    if (!m_layerItem || !m_beneath || !m_above || !m_beneathView || !m_aboveView || isSplit())
        return;
    const QList<QQuickItem*> order = paintOrder();
    // Just the two ends are moved. With six items and live ones at 2 and 4, items 0 and 1 go
    // beneath and item 5 goes above, giving counts of 2 and 1; item 3 stays in the layer although
    // it is not live.
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (live.contains(order.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Nothing beneath and nothing above: nothing to split, and nothing to watch.
    if (first < 0 || (first == 0 && last == order.size() - 1))
        return;
    for (qsizetype i = 0; i < first; ++i) {
        m_moved.append(order.at(i));
        order.at(i)->setParentItem(m_beneath);
    }
    for (qsizetype i = last + 1; i < order.size(); ++i) {
        m_moved.append(order.at(i));
        order.at(i)->setParentItem(m_above);
    }
    m_beneathCount = int(first);
    m_aboveCount = int(order.size() - last - 1);
    // Equal z leaves the order to the place among siblings, so the view paints directly before the
    // first live item.
    m_beneathView->setZ(order.at(first)->z());
    m_beneathView->stackBefore(order.at(first));
    m_aboveView->setZ(order.at(last)->z());
    m_aboveView->stackAfter(order.at(last));
    // The moved items are no longer children of the layer, so they are added by hand. Watching
    // starts after the moves, which therefore do not report themselves as a change of order.
    watchOrder(m_layerItem->childItems() + order.mid(0, first) + order.mid(last + 1));
    emit splitChanged();
    readyViewsAfterNextSync();
}

void AnnotationLayerSplit::watchOrder(const QList<QQuickItem*>& items)
{
    for (QQuickItem* item : items) {
        if (item == m_beneathView || item == m_aboveView)
            continue;
        m_watches.append(connect(item, &QQuickItem::zChanged, this, &AnnotationLayerSplit::orderChanged));
        m_watches.append(connect(item, &QQuickItem::visibleChanged, this, &AnnotationLayerSplit::orderChanged));
    }
    m_watches.append(connect(m_layerItem, &QQuickItem::childrenChanged, this, &AnnotationLayerSplit::orderChanged));
}

void AnnotationLayerSplit::join(const QList<QQuickItem*>& rows, QQuickItem* rowAnchor)
{
    if (!isSplit())
        return;
    disconnect(m_syncWatch);
    setViewsReady(false);
    // The watches go first, or moving the items back would raise orderChanged.
    for (const QMetaObject::Connection& watch : std::as_const(m_watches))
        disconnect(watch);
    m_watches.clear();
    for (const QPointer<QQuickItem>& item : std::as_const(m_moved)) {
        // An item deleted during the split has become null and is skipped.
        if (item)
            item->setParentItem(m_layerItem);
    }
    m_moved.clear();
    if (rowAnchor && rowAnchor->parentItem() == m_layerItem) {
        // Items moved back land at the end of the children. Placing each row in turn right before
        // the anchor restores their order: a, b, c, anchor.
        for (QQuickItem* row : rows) {
            if (row && row->parentItem() == m_layerItem)
                row->stackBefore(rowAnchor);
        }
    }
    m_beneathCount = 0;
    m_aboveCount = 0;
    emit splitChanged();
}
