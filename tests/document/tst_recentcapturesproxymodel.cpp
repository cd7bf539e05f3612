/*
 * Drives a proxy that shows the first rows of a source model, up to a limit, and can hide those
 * not marked readable. Each test fills a QStandardItemModel, attaches it, changes the limit, the
 * flag or the source, and compares the names read through the proxy. Changes to the settings and
 * to the role show at once, while rows pushed past the limit leave only after the event loop has
 * run, so those checks poll.
 */
#include "capturehistorymodel.h"
#include "recentcapturesproxymodel.h"

#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

namespace {

// A stand-in history: one column, each row named and marked readable or not.
void appendRows(QStandardItemModel* model, const QList<bool>& readable, int insertAt = -1)
{
    for (int i = 0; i < readable.size(); ++i) {
        // The number is the row count before the insertion, so a name tells when a row was added
        // and not where it stands: a row put on top of five others is "row 5".
        auto* item = new QStandardItem(QStringLiteral("row %1").arg(model->rowCount()));
        item->setData(readable.at(i), CaptureHistoryModel::ReadableRole);
        if (insertAt < 0)
            model->appendRow(item);
        else
            model->insertRow(insertAt + i, item);
    }
}

// Reads the names through the proxy's own indexes, so a wrong mapping to the source shows as well
// as a wrong count.
QStringList shown(const QAbstractItemModel& proxy)
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, 0).data().toString();
    return names;
}

}

class TestRecentCapturesProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void limitsTheRows_data();
    void limitsTheRows();
    void unchangedLimitEmitsNothing();
    void rowsInsertedAtTheTopAreRefilteredLater();
    void readableOnlyLeavesGapsAndFollowsTheRole();
    void replacedSourceIsLetGo();
    void sameSourceAgainKeepsFollowingIt();
};

void TestRecentCapturesProxyModel::limitsTheRows_data()
{
    QTest::addColumn<int>("maxRows");
    QTest::addColumn<bool>("readableOnly");
    QTest::addColumn<int>("expectedLimit");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{QStringLiteral("row 0"), QStringLiteral("row 1"), QStringLiteral("row 2"), QStringLiteral("row 3")};
    QTest::newRow("first rows") << 2 << false << 2 << all.mid(0, 2);
    QTest::newRow("zero") << 0 << false << 0 << QStringList();
    // The limit is stored as 0, not as -3, so the getter has to return 0 too.
    QTest::newRow("negative is zero") << -3 << false << 0 << QStringList();
    QTest::newRow("fewer rows than the limit") << 10 << false << 10 << all;
    // Rows 0 and 2 are the ones limitsTheRows() marks readable.
    QTest::newRow("fewer rows, readable only") << 10 << true << 10 << QStringList{all.at(0), all.at(2)};
}

void TestRecentCapturesProxyModel::limitsTheRows()
{
    QFETCH(int, maxRows);
    QFETCH(bool, readableOnly);
    QFETCH(int, expectedLimit);
    QFETCH(QStringList, expected);
    QStandardItemModel source;
    appendRows(&source, {true, false, true, false});
    RecentCapturesProxyModel proxy;
    QCOMPARE(proxy.maxRows(), 30);
    QCOMPARE(proxy.filterRole(), int(CaptureHistoryModel::ReadableRole));
    proxy.setSourceModel(&source);

    // Both settings change with the source already attached, and the rows are read without running
    // events, so each setter has to re-filter by itself.
    proxy.setMaxRows(maxRows);
    proxy.setReadableOnly(readableOnly);
    QCOMPARE(proxy.maxRows(), expectedLimit);
    QCOMPARE(shown(proxy), expected);
}

void TestRecentCapturesProxyModel::unchangedLimitEmitsNothing()
{
    QStandardItemModel source;
    appendRows(&source, {true, true, true});
    RecentCapturesProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setMaxRows(2);
    // The spies start after the limit became 2, so that change is not counted.
    QSignalSpy limit(&proxy, &RecentCapturesProxyModel::maxRowsChanged);
    QSignalSpy readable(&proxy, &RecentCapturesProxyModel::readableOnlyChanged);

    // Of these four calls only the third changes anything: 2 is already set, false is the default,
    // -1 becomes 0, and 0 then equals the stored limit.
    proxy.setMaxRows(2);
    proxy.setReadableOnly(false);
    proxy.setMaxRows(-1);
    proxy.setMaxRows(0);
    QCOMPARE(limit.size(), 1);
    QCOMPARE(readable.size(), 0);
}

void TestRecentCapturesProxyModel::rowsInsertedAtTheTopAreRefilteredLater()
{
    QStandardItemModel source;
    appendRows(&source, {true, true, true, true, true});
    RecentCapturesProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setMaxRows(3);

    // Each row goes above the one before, so the source now begins with row 7, row 6, row 5, row
    // 0.
    appendRows(&source, {true}, 0);
    appendRows(&source, {true}, 0);
    appendRows(&source, {true}, 0);
    // Rows pushed past the limit are dropped only when the deferred re-filter runs.
    QVERIFY(proxy.rowCount() > 3);
    QSignalSpy removed(&proxy, &QAbstractItemModel::rowsRemoved);
    QTRY_COMPARE(proxy.rowCount(), 3);
    QCOMPARE(shown(proxy), (QStringList{QStringLiteral("row 7"), QStringLiteral("row 6"), QStringLiteral("row 5")}));
    // The surplus rows stand next to each other, and a single removal takes them all out.
    QCOMPARE(removed.size(), 1);

    // With rows 7 and 6 gone, row 0 and row 1 move up to source positions 1 and 2, inside the
    // limit of 3, and have to appear although they were filtered out before.
    source.removeRows(0, 2);
    QTRY_COMPARE(shown(proxy), (QStringList{QStringLiteral("row 5"), QStringLiteral("row 0"), QStringLiteral("row 1")}));
}

void TestRecentCapturesProxyModel::readableOnlyLeavesGapsAndFollowsTheRole()
{
    QStandardItemModel source;
    appendRows(&source, {true, false, true, true});
    RecentCapturesProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setMaxRows(3);
    proxy.setReadableOnly(true);
    // The limit counts source rows, not rows shown: row 3 is readable but is the fourth in the
    // source, so the hidden row 1 leaves a gap that is not filled.
    QCOMPARE(shown(proxy), (QStringList{QStringLiteral("row 0"), QStringLiteral("row 2")}));

    source.item(1)->setData(true, CaptureHistoryModel::ReadableRole);
    QCOMPARE(shown(proxy), (QStringList{QStringLiteral("row 0"), QStringLiteral("row 1"), QStringLiteral("row 2")}));

    proxy.setReadableOnly(false);
    // With the flag off the role no longer matters, so row 0 stays although it turns unreadable.
    source.item(0)->setData(false, CaptureHistoryModel::ReadableRole);
    QCOMPARE(proxy.rowCount(), 3);
}

void TestRecentCapturesProxyModel::replacedSourceIsLetGo()
{
    QStandardItemModel first;
    QStandardItemModel second;
    appendRows(&first, {true, true});
    appendRows(&second, {true});
    RecentCapturesProxyModel proxy;
    proxy.setSourceModel(&first);
    proxy.setSourceModel(&second);
    QCOMPARE(shown(proxy), QStringList{QStringLiteral("row 0")});

    QSignalSpy changes(&proxy, &QAbstractItemModel::rowsInserted);
    appendRows(&first, {true}, 0);
    // Gives any deferred re-filter a chance to run before the absence of changes is checked.
    QCoreApplication::processEvents();
    QCOMPARE(changes.size(), 0);
    QCOMPARE(proxy.rowCount(), 1);
}

void TestRecentCapturesProxyModel::sameSourceAgainKeepsFollowingIt()
{
    QStandardItemModel source;
    appendRows(&source, {true, false, true, true});
    RecentCapturesProxyModel proxy;
    proxy.setSourceModel(&source);
    proxy.setMaxRows(3);
    proxy.setReadableOnly(true);
    // Setting the source it already has must not cut the proxy off: the steps below check a role
    // change, a new text and an insertion in turn.
    proxy.setSourceModel(&source);
    QCOMPARE(shown(proxy), (QStringList{QStringLiteral("row 0"), QStringLiteral("row 2")}));

    source.item(1)->setData(true, CaptureHistoryModel::ReadableRole);
    QCOMPARE(shown(proxy), (QStringList{QStringLiteral("row 0"), QStringLiteral("row 1"), QStringLiteral("row 2")}));
    source.item(0)->setText(QStringLiteral("renamed"));
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("renamed"));

    appendRows(&source, {true}, 0);
    // The new row is named after the four already there. It pushes row 2 to source position 3,
    // past the limit.
    QTRY_COMPARE(shown(proxy), (QStringList{QStringLiteral("row 4"), QStringLiteral("renamed"), QStringLiteral("row 1")}));
}

QTEST_MAIN(TestRecentCapturesProxyModel)
#include "tst_recentcapturesproxymodel.moc"
