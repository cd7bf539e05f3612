/*
 * Narrows a capture history to the source rows below a limit and, on request, to those whose
 * readable role is true. The setters re-filter at once; rows inserted, removed or moved in the
 * source schedule one deferred re-filter instead, because they shift other rows across the limit.
 */
#include "recentcapturesproxymodel.h"

#include "capturehistorymodel.h"

#include <QTimer>

RecentCapturesProxyModel::RecentCapturesProxyModel(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    setFilterRole(CaptureHistoryModel::ReadableRole);
}

void RecentCapturesProxyModel::setMaxRows(int rows)
{
    // Clamped before the comparison: -5 on a limit of 0 changes nothing and emits nothing, and a
    // limit of 0 shows no rows.
    rows = qMax(0, rows);
    if (rows == m_maxRows)
        return;
    m_maxRows = rows;
    invalidateRowsFilter();
    emit maxRowsChanged();
}

void RecentCapturesProxyModel::setReadableOnly(bool on)
{
    if (on == m_readableOnly)
        return;
    m_readableOnly = on;
    invalidateRowsFilter();
    emit readableOnlyChanged();
}

void RecentCapturesProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // The base class keeps its connections to an unchanged model, so the ones cut below would stay cut.
    if (model == sourceModel())
        return;
    // Otherwise the old model's row signals would go on scheduling re-filters here.
    if (QAbstractItemModel* previous = sourceModel())
        disconnect(previous, nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
    connect(model, &QAbstractItemModel::rowsMoved, this, &RecentCapturesProxyModel::scheduleFilterInvalidation);
}

bool RecentCapturesProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (sourceRow >= m_maxRows)
        return false;
    if (!m_readableOnly)
        return true;
    return sourceModel()->data(sourceModel()->index(sourceRow, 0, sourceParent), CaptureHistoryModel::ReadableRole).toBool();
}

void RecentCapturesProxyModel::scheduleFilterInvalidation()
{
    if (m_refilterPending)
        return;
    m_refilterPending = true;
    QTimer::singleShot(0, Qt::PreciseTimer, this, [this] {
        // Cleared before filtering, so that a change arriving from then on can schedule another
        // run.
        m_refilterPending = false;
        invalidateRowsFilter();
    });
}
