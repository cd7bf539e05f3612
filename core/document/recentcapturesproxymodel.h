#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

// The first rows of the capture history, the newest captures, optionally only the readable ones.
// The limit counts source rows, so an unreadable row inside it leaves a gap.
class RecentCapturesProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int maxRows READ maxRows WRITE setMaxRows NOTIFY maxRowsChanged)
    Q_PROPERTY(bool readableOnly READ readableOnly WRITE setReadableOnly NOTIFY readableOnlyChanged)

public:
    explicit RecentCapturesProxyModel(QObject* parent = nullptr);

    int maxRows() const { return m_maxRows; }
    void setMaxRows(int rows);
    bool readableOnly() const { return m_readableOnly; }
    void setReadableOnly(bool on);

    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void maxRowsChanged();
    void readableOnlyChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    // Acceptance depends on a row's position, which insertions and removals move: re-filter once per
    // pass of the event loop, however many rows changed.
    void scheduleFilterInvalidation();

    int m_maxRows = 30;
    bool m_readableOnly = false;
    bool m_refilterPending = false;
};
