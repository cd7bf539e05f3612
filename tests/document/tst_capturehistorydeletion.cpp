#include "capturehistorymodel.h"
#include "historytestsupport.h"
#include "logcapture.h"
#include "settingsmanager.h"

#include <QSignalSpy>

using namespace HistoryTest;

namespace {

const QString kDeleteFailed = QStringLiteral("Could not delete the file. It may be open or read-only.");
const QString kTrashFailed = QStringLiteral("Could not move to Trash. The file may be on a volume without a Trash.");

QString trashFolder()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
}

}

class tst_CaptureHistoryDeletion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void deletingAPendingRowTouchesNoFile();
    void deletingAllInChunks_data();
    void deletingAllInChunks();
    void trashWithoutADataFolder();
    void cancelBeforeTheFirstChunk();
    void cancelDuringABatch();
    void failuresStayListed_data();
    void failuresStayListed();
    void requestsThatDoNothing();
    void secondBatchIsRefusedWhileOneRuns();
    void destroyingTheModelWaitsForTheBatch();

private:
    QStringList writeDocuments(int count);
    QString savesPath() const { return m_root->filePath(QStringLiteral("saves")); }

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<SettingsManager> m_settings;
};

void tst_CaptureHistoryDeletion::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(savesPath()));
    // A data folder of this test alone, not created yet: trashing must make it.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->filePath(QStringLiteral("data"))));
    m_settings = std::make_unique<SettingsManager>();
    m_settings->setSaveDirectory(savesPath());
}

void tst_CaptureHistoryDeletion::cleanup()
{
    m_settings.reset();
    m_root.reset();
}

QStringList tst_CaptureHistoryDeletion::writeDocuments(int count)
{
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = savesPath() + QStringLiteral("/capture-%1.kescapture").arg(i, 3, 10, QLatin1Char('0'));
        if (!writeFile(path, QByteArray(10, 'k')) || !setModified(path, base.addSecs(-i)))
            return {};
        paths.append(path);
    }
    return paths;
}

void tst_CaptureHistoryDeletion::deletingAPendingRowTouchesNoFile()
{
    const QStringList documents = writeDocuments(2);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = savesPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    QStringList order;
    connect(&model, &CaptureHistoryModel::deleteStarted, this, [&](int n) { order << QStringLiteral("started %1").arg(n); });
    connect(&model, &CaptureHistoryModel::captureDeleted, this, [&](const QString& p) { order << QStringLiteral("deleted ") + p; });
    connect(&model, &CaptureHistoryModel::deleteFinished, this, [&](int deleted, int failed, bool cancelled) {
        order << QStringLiteral("finished %1 %2 %3").arg(deleted).arg(failed).arg(cancelled);
    });
    LogCapture log(Logger::Debug);

    model.deleteCapture(pending, CaptureHistoryModel::DeletePermanently);
    QCOMPARE(order, (QStringList{QStringLiteral("started 1"), QStringLiteral("deleted ") + pending, QStringLiteral("finished 1 0 0")}));
    QCOMPARE(model.count(), 2);
    QCOMPARE(log.linesWith(QStringLiteral("Deleted 1 captures (permanent), 0 failed")).size(), 1);
    for (const QString& document : documents)
        QVERIFY(QFileInfo::exists(document));
}

void tst_CaptureHistoryDeletion::deletingAllInChunks_data()
{
    QTest::addColumn<CaptureHistoryModel::Disposition>("disposition");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("permanently") << CaptureHistoryModel::DeletePermanently << QStringLiteral("Deleted 61 captures (permanent), 0 failed");
    QTest::newRow("to the Trash") << CaptureHistoryModel::MoveToTrash << QStringLiteral("Deleted 61 captures (trash), 0 failed");
}

void tst_CaptureHistoryDeletion::deletingAllInChunks()
{
    QFETCH(CaptureHistoryModel::Disposition, disposition);
    QFETCH(QString, logLine);
    const QStringList documents = writeDocuments(60);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    model.addPendingEntry(savesPath() + QStringLiteral("/pending.kescapture"));
    QCOMPARE(model.count(), 61);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy deleted(&model, &CaptureHistoryModel::captureDeleted);
    QSignalSpy started(&model, &CaptureHistoryModel::deleteStarted);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    QSignalSpy failed(&model, &CaptureHistoryModel::captureDeleteFailed);
    QList<qint64> totals;
    connect(&model, &CaptureHistoryModel::totalBytesChanged, this, [&] { totals << model.totalBytes(); });
    LogCapture log(Logger::Info);

    model.deleteAllCaptures(disposition);
    QCOMPARE(started.size(), 1);
    QCOMPARE(started.first().first().toInt(), 61);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{61, 0, false}));
    QCOMPARE(failed.size(), 0);
    QCOMPARE(deleted.size(), 61);
    QCOMPARE(model.count(), 0);
    // The pending row first, then the documents in three chunks of 25, 25 and 10 rows.
    QList<int> removedRuns;
    for (const QList<QVariant>& run : std::as_const(removed))
        removedRuns << run.at(2).toInt() - run.at(1).toInt() + 1;
    QCOMPARE(removedRuns, (QList<int>{1, 25, 25, 10}));
    QCOMPARE(totals, (QList<qint64>{600, 350, 100, 0}));
    QCOMPARE(log.linesWith(logLine).size(), 1);

    for (const QString& document : documents)
        QVERIFY(!QFileInfo::exists(document));
    if (disposition == CaptureHistoryModel::MoveToTrash) {
        const QString name = QFileInfo(documents.first()).fileName();
        QVERIFY(QFileInfo::exists(trashFolder() + QStringLiteral("/files/") + name));
        QFile info(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        QVERIFY(info.readAll().contains("[Trash Info]"));
        QCOMPARE(QDir(trashFolder() + QStringLiteral("/files")).entryList(QDir::Files).size(), 60);
    }
}

void tst_CaptureHistoryDeletion::trashWithoutADataFolder()
{
    const QString document = writeDocuments(1).value(0);
    const QString current = m_root->filePath(QStringLiteral("current"));
    QVERIFY(QDir().mkpath(current));
    const QString previous = QDir::currentPath();
    QDir::setCurrent(current);
    QVERIFY(!QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME")));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);

    model.deleteCapture(document, CaptureHistoryModel::MoveToTrash);
    QTRY_COMPARE(finished.size(), 1);
    QDir::setCurrent(previous);
    QCOMPARE(finished.first(), (QList<QVariant>{1, 0, false}));
    QVERIFY(QFileInfo::exists(trashFolder() + QStringLiteral("/files/capture-000.kescapture")));
    QVERIFY(QFileInfo::exists(trashFolder() + QStringLiteral("/info/capture-000.kescapture.trashinfo")));
    QCOMPARE(QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_CaptureHistoryDeletion::cancelBeforeTheFirstChunk()
{
    const QStringList documents = writeDocuments(30);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = savesPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    // deleteStarted comes before the worker is started, so this cancel is seen before any chunk.
    connect(&model, &CaptureHistoryModel::deleteStarted, &model, &CaptureHistoryModel::cancelDelete);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    LogCapture log(Logger::Info);

    model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{1, 0, true}));
    QCOMPARE(model.count(), 30);
    QCOMPARE(log.linesWith(QStringLiteral("Delete cancellation requested")).size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("Deleted 1 captures (permanent), 0 failed, cancelled")).size(), 1);
    for (const QString& document : documents)
        QVERIFY(QFileInfo::exists(document));
}

void tst_CaptureHistoryDeletion::cancelDuringABatch()
{
    const QStringList documents = writeDocuments(60);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    connect(&model, &CaptureHistoryModel::captureDeleted, &model, &CaptureHistoryModel::cancelDelete);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    LogCapture log(Logger::Info);

    model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
    QTRY_COMPARE(finished.size(), 1);
    // The worker may have run ahead of the cancel; it stops only at a chunk boundary.
    const int deleted = finished.first().at(0).toInt();
    const bool cancelled = finished.first().at(2).toBool();
    QVERIFY((QList<int>{25, 50, 60}).contains(deleted));
    QCOMPARE(cancelled, deleted < 60);
    QCOMPARE(model.count(), 60 - deleted);
    int remaining = 0;
    for (const QString& document : documents)
        remaining += QFileInfo::exists(document) ? 1 : 0;
    QCOMPARE(remaining, 60 - deleted);
    QCOMPARE(log.linesWith(QStringLiteral(", cancelled")).size(), cancelled ? 1 : 0);
}

void tst_CaptureHistoryDeletion::failuresStayListed_data()
{
    QTest::addColumn<CaptureHistoryModel::Disposition>("disposition");
    QTest::addColumn<QString>("reason");
    QTest::newRow("permanently") << CaptureHistoryModel::DeletePermanently << kDeleteFailed;
    QTest::newRow("to the Trash") << CaptureHistoryModel::MoveToTrash << kTrashFailed;
}

void tst_CaptureHistoryDeletion::failuresStayListed()
{
    QFETCH(CaptureHistoryModel::Disposition, disposition);
    QFETCH(QString, reason);
    const QStringList documents = writeDocuments(3);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    // Gone behind the history's back: still attempted, and its failure counts.
    QVERIFY(QFile::remove(documents.at(1)));
    QSignalSpy failed(&model, &CaptureHistoryModel::captureDeleteFailed);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    QSignalSpy deleted(&model, &CaptureHistoryModel::captureDeleted);
    LogCapture log(Logger::Info);

    model.deleteAllCaptures(disposition);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{2, 1, false}));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first(), (QList<QVariant>{documents.at(1), reason}));
    QCOMPARE(deleted.size(), 2);
    QCOMPARE(model.count(), 1);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::PathRole).toString(), documents.at(1));
    QCOMPARE(log.linesWith(QStringLiteral("delete: 1 of 3 failed")).size(), 1);
}

void tst_CaptureHistoryDeletion::requestsThatDoNothing()
{
    CaptureHistoryModel empty(m_settings.get());
    QSignalSpy emptyStarted(&empty, &CaptureHistoryModel::deleteStarted);
    empty.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
    QCOMPARE(emptyStarted.size(), 0);

    const QStringList documents = writeDocuments(2);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy started(&model, &CaptureHistoryModel::deleteStarted);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    LogCapture log(Logger::Debug);

    model.cancelDelete();
    model.deleteCapture(savesPath() + QStringLiteral("/unknown.kescapture"), CaptureHistoryModel::DeletePermanently);
    QCOMPARE(started.size(), 0);
    QCOMPARE(log.lines().size(), 1);
    QVERIFY(log.lines().first().endsWith(QStringLiteral("deleteCapture: not listed: ") + savesPath() + QStringLiteral("/unknown.kescapture")));

    // A path written differently names the same listed document.
    model.deleteCapture(savesPath() + QStringLiteral("/./x/..//capture-001.kescapture"), CaptureHistoryModel::DeletePermanently);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{1, 0, false}));
    QVERIFY(!QFileInfo::exists(documents.at(1)));
    QVERIFY(QFileInfo::exists(documents.at(0)));
}

void tst_CaptureHistoryDeletion::secondBatchIsRefusedWhileOneRuns()
{
    writeDocuments(60);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy started(&model, &CaptureHistoryModel::deleteStarted);
    QSignalSpy finished(&model, &CaptureHistoryModel::deleteFinished);
    LogCapture log(Logger::Debug);

    model.deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
    model.deleteAllCaptures(CaptureHistoryModel::MoveToTrash);
    model.deleteCapture(model.index(0).data(CaptureHistoryModel::PathRole).toString(), CaptureHistoryModel::MoveToTrash);
    QCOMPARE(log.linesWith(QStringLiteral("Delete already in flight, ignoring request")).size(), 2);
    QTRY_COMPARE(finished.size(), 1);
    QCOMPARE(started.size(), 1);
    QCOMPARE(finished.first(), (QList<QVariant>{60, 0, false}));
    QVERIFY(!QFileInfo::exists(trashFolder()));
}

void tst_CaptureHistoryDeletion::destroyingTheModelWaitsForTheBatch()
{
    const QStringList documents = writeDocuments(300);
    auto model = std::make_unique<CaptureHistoryModel>(m_settings.get());
    QVERIFY(waitForListing(*model));
    QSignalSpy deleted(model.get(), &CaptureHistoryModel::captureDeleted);

    model->deleteAllCaptures(CaptureHistoryModel::DeletePermanently);
    model.reset();
    for (const QString& document : documents)
        QVERIFY(!QFileInfo::exists(document));
    // The answers of the finished batch die with the model.
    QCoreApplication::processEvents();
    QCOMPARE(deleted.size(), 0);
}

HISTORY_TEST_MAIN(tst_CaptureHistoryDeletion)
#include "tst_capturehistorydeletion.moc"
