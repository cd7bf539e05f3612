/*
 * Runs a CaptureHistoryModel over real files in a temporary folder and compares its rows, totals,
 * signals and log lines with what the folder holds. Each test prepares files, builds a model on
 * the shared settings, waits for its first listing and then changes the folder, the settings or
 * the pending rows. Changes reach the model in three ways: a direct call such as refresh, a new
 * save folder in the settings, or the folder watcher, which needs a running event loop. Spies and
 * handlers are attached after the first listing, so that they record just the step under test. The
 * temporary folder and the settings are made anew for each run.
 */
#include "capturehistorymodel.h"
#include "historytestsupport.h"
#include "logcapture.h"
#include "settingsmanager.h"

#include <QImage>
#include <QSignalSpy>
#include <QTimer>

using namespace HistoryTest;

namespace {

// Pads the number to three digits, so 7 gives "capture-007.kescapture". The model shows the name
// without its suffix, which is why the expected lists below hold "capture-007".
QString documentName(int index)
{
    return QStringLiteral("capture-%1.kescapture").arg(index, 3, 10, QLatin1Char('0'));
}

// Reads one role from the first row to the last, so a single comparison with a list checks the
// number of rows and their order together. A value that is missing or invalid comes out as an
// empty string.
QStringList column(const CaptureHistoryModel& model, int role)
{
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row).data(role).toString());
    return values;
}

}

// The fixture holds the folder and the settings, but not the model: every test builds its own as a
// local, because several of them need the files or the settings in place before the first listing.
class tst_CaptureHistoryModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each test function, and for a data-driven test around
    // each of its rows, so no row sees the files left by the one before.
    void init();
    void cleanup();

    // Qt Test pairs a function with its table by name: emptyHistory_data fills the rows, and
    // emptyHistory then runs once for each. Renaming one without the other breaks the pair.
    void emptyHistory_data();
    void emptyHistory();
    void listsDocumentsNewestFirst();
    void rolesAndRowBounds();
    void scanNeverOpensADocument();
    void unchangedScanIsANoOp();
    void externalChangesTouchOnlyTheirRows_data();
    void externalChangesTouchOnlyTheirRows();
    void watchedChangeIsTakenInWithoutARescan();
    void burstOfChangesRescansOnce();
    void createdSaveFolderIsPickedUp();
    void removedAndRecreatedSaveFolderIsFollowed();
    void saveFolderChangeAlwaysResets();
    void listingComesInAroundTheShownRows_data();
    void listingComesInAroundTheShownRows();
    void refreshAdoptsWhileTheFolderIsListed();
    void pendingRowStaysUntilItsFileAppears();
    void pendingRowIsAdoptedInPlace();
    void pendingRowWithAnotherNewDocument();
    void pendingRowCalls();
    void pendingRowSurvivesSaveFolderChange();
    void notSavedRowSaysSoAndIsNotCounted();
    void keptRowIsReadFromItsKeptCopy();
    void totalSizeText_data();
    void totalSizeText();

private:
    // Without a name this is the save folder, "saves". Any other name gives a sibling of it under
    // the same root, so files put there are outside the folder that the model lists at the start.
    QString folderPath(const QString& name = QString()) const { return m_root->filePath(name.isEmpty() ? QStringLiteral("saves") : name); }
    QString addDocument(const QString& name, const QDateTime& modified);

    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<SettingsManager> m_settings;
};

// The save folder is a subfolder of the temporary root and not the root itself, so a test can
// delete it and create it again while m_root stays valid.
void tst_CaptureHistoryModel::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(folderPath()));
    m_settings = std::make_unique<SettingsManager>();
    // Set before any model exists, so a model built on these settings finds the folder at once and
    // its first listing is generation 1.
    m_settings->setSaveDirectory(folderPath());
}

void tst_CaptureHistoryModel::cleanup()
{
    // The models are locals of the test functions and are gone by now, even after a failed check,
    // which returns early. That matters because they were given a bare pointer to these settings.
    m_settings.reset();
    m_root.reset();
}

// Writes 100 filler bytes, not a readable document, which is enough for tests of names, times and
// sizes. Tests that need the content read use writeDocument instead. Returns an empty path if the
// file could not be written or dated.
QString tst_CaptureHistoryModel::addDocument(const QString& name, const QDateTime& modified)
{
    const QString path = QDir(folderPath()).filePath(name);
    // The time is set after the write, since writing the file would itself move its modification
    // time to now.
    if (!writeFile(path, QByteArray(100, 'd')) || !setModified(path, modified))
        return {};
    return path;
}

// Three ways to have nothing to show. All must end with the same zero totals; they differ in
// whether a save folder is set and whether it exists.
void tst_CaptureHistoryModel::emptyHistory_data()
{
    QTest::addColumn<bool>("withSettings");
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("empty folder") << true << true;
    QTest::newRow("missing folder") << true << false;
    QTest::newRow("no settings object") << false << true;
}

void tst_CaptureHistoryModel::emptyHistory()
{
    QFETCH(bool, withSettings);
    QFETCH(bool, folderExists);
    // init has already created the folder, so the case of a missing one has to take it away again
    // before the model is built.
    if (!folderExists)
        QVERIFY(QDir(folderPath()).removeRecursively());

    CaptureHistoryModel model(withSettings ? m_settings.get() : nullptr);
    QVERIFY(waitForListing(model));
    QCOMPARE(model.count(), 0);
    QCOMPARE(model.totalBytes(), 0);
    QCOMPARE(model.totalSizeText(), QStringLiteral("0 bytes"));
    QCOMPARE(model.saveDirectory().isEmpty(), !withSettings);
    // Only a folder that is set counts as a change from "never scanned".
    QCOMPARE(model.scanGeneration(), withSettings ? 1 : 0);
}

// Mixes files that belong in the list with ones that must be left out, each with its own time so
// that the expected order is unambiguous: offsets 300, 200, 100 and 0 seconds give newest,
// Capitals, notazip, oldest.
void tst_CaptureHistoryModel::listsDocumentsNewestFirst()
{
    // A day back, so that even the largest offset, 500 seconds, still lies in the past.
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    addDocument(QStringLiteral("oldest.kescapture"), base);
    addDocument(QStringLiteral("newest.kescapture"), base.addSecs(300));
    addDocument(QStringLiteral("Capitals.KESCAPTURE"), base.addSecs(200));
    // The hidden file and the picture are dated later than "newest". If either were let in, it
    // would take the first row and fail the order check as well as the count.
    addDocument(QStringLiteral(".hidden.kescapture"), base.addSecs(400));
    addDocument(QStringLiteral("picture.png"), base.addSecs(500));
    // A directory and a link whose names both end in the right suffix: the name alone does not get
    // an entry listed.
    QVERIFY(QDir(folderPath()).mkdir(QStringLiteral("folder.kescapture")));
    QVERIFY(QFile::link(folderPath() + QStringLiteral("/oldest.kescapture"), folderPath() + QStringLiteral("/link.kescapture")));
    // The scan never opens a file, so a foreign file with the right name is listed too.
    QVERIFY(writeFile(folderPath() + QStringLiteral("/notazip.kescapture"), "plain text"));
    QVERIFY(setModified(folderPath() + QStringLiteral("/notazip.kescapture"), base.addSecs(100)));

    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole),
             (QStringList{QStringLiteral("newest"), QStringLiteral("Capitals"), QStringLiteral("notazip"), QStringLiteral("oldest")}));
    QCOMPARE(column(model, CaptureHistoryModel::PathRole).first(), folderPath() + QStringLiteral("/newest.kescapture"));
    QCOMPARE(model.count(), 4);
    // Three documents of 100 bytes and the 10 bytes of "plain text" make 310. The link's target is
    // counted once, through its own row.
    QCOMPARE(model.totalBytes(), 3 * 100 + 10);
}

void tst_CaptureHistoryModel::rolesAndRowBounds()
{
    // The comparison below includes the milliseconds, so the time has to come back from the file
    // without being rounded.
    const QDateTime modified = QDateTime::currentDateTime().addSecs(-60);
    const QString path = addDocument(QStringLiteral("one.kescapture"), modified);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));

    const QHash<int, QByteArray> names = model.roleNames();
    // The roles are checked as plain numbers on purpose of the test: 257 is Qt::UserRole + 1, and
    // inserting a role in the middle of the enum would shift the later ones and fail here.
    QCOMPARE(names.size(), 10);
    QCOMPARE(names.value(257), QByteArray("path"));
    QCOMPARE(names.value(262), QByteArray("thumbnailUrl"));
    QCOMPARE(names.value(264), QByteArray("loadError"));
    QCOMPARE(names.value(265), QByteArray("saveError"));
    QCOMPARE(names.value(266), QByteArray("keptPath"));

    const QModelIndex row = model.index(0);
    QCOMPARE(row.data(CaptureHistoryModel::PathRole).toString(), path);
    QCOMPARE(row.data(CaptureHistoryModel::MtimeRole).toDateTime(), modified);
    // toLongLong would also accept a 32-bit value, so the stored type is checked on its own. A
    // size above 2 GiB does not fit in an int.
    QCOMPARE(row.data(CaptureHistoryModel::FileSizeRole).metaType(), QMetaType::fromType<qint64>());
    QCOMPARE(row.data(CaptureHistoryModel::FileSizeRole).toLongLong(), 100);
    // 256 and 267 lie just outside the ten roles, 257 to 266, and must give an invalid value,
    // unlike the two empty strings checked between them, which belong to real roles.
    QVERIFY(!row.data(256).isValid());
    QCOMPARE(row.data(CaptureHistoryModel::SaveErrorRole).toString(), QString());
    QCOMPARE(row.data(CaptureHistoryModel::KeptPathRole).toString(), QString());
    QVERIFY(!row.data(267).isValid());
    // There is one row, so row 1 is past the end: the index is invalid and so is its data. The
    // next check keeps the list flat, since a row must not report children.
    QVERIFY(!model.index(1).data(CaptureHistoryModel::PathRole).isValid());
    QCOMPARE(model.rowCount(row), 0);
}

void tst_CaptureHistoryModel::scanNeverOpensADocument()
{
    // Real documents this time, so that a scan which did look inside would have something to open.
    for (int i = 0; i < 20; ++i)
        QVERIFY(writeDocument(QDir(folderPath()).filePath(documentName(i))));
    // Started after the documents are written, so that the writes above are not in its record.
    FileEventRecorder events(folderPath());
    QVERIFY(events.isValid());

    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    // Covers the second way in, a refresh after the first listing. Afterwards just the count is
    // read and no row is asked for its data, so an opened file could not be blamed on a role that
    // reads the content.
    model.refresh();
    QCOMPARE(model.count(), 20);
    QCOMPARE(events.opened(), QStringList());
}

void tst_CaptureHistoryModel::unchangedScanIsANoOp()
{
    addDocument(QStringLiteral("a.kescapture"), QDateTime::currentDateTime().addSecs(-5));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    // Attached after the first listing, whose own signals would otherwise be counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy total(&model, &CaptureHistoryModel::totalBytesChanged);
    QSignalSpy generation(&model, &CaptureHistoryModel::scanGenerationChanged);
    LogCapture log(Logger::Debug);

    model.refresh();
    QCOMPARE(log.linesWith(QStringLiteral("scan: unchanged, no-op")).size(), 1);
    // Sizes cannot be negative, so a sum of 0 means that each of the four signals stayed silent.
    QCOMPARE(reset.size() + changed.size() + total.size() + generation.size(), 0);
}

// A change the watcher named is taken in by that row alone: inserted, moved and updated, or removed,
// never by a reset of the whole list.
void tst_CaptureHistoryModel::externalChangesTouchOnlyTheirRows_data()
{
    // The three files are dated one second apart, newest first, so capture-002 starts at row 0,
    // capture-001 at row 1 and capture-000 at row 2. The row numbers in the notifications follow
    // from that.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("notifications");
    QTest::newRow("document added") << "add" << QStringList{"capture-003", "capture-002", "capture-001", "capture-000"}
                                    << QStringList{"inserted 0"};
    // Saved again with a later time, capture-000 climbs from row 2 to the top. The move comes
    // first and the change is then reported at the new row, 0.
    QTest::newRow("document saved again")
        << "resave" << QStringList{"capture-000", "capture-002", "capture-001"} << QStringList{"moved 2 to 0", "changed 0"};
    QTest::newRow("document touched in place")
        << "touch" << QStringList{"capture-002", "capture-001", "capture-000"} << QStringList{"changed 2"};
    QTest::newRow("document removed") << "remove" << QStringList{"capture-002", "capture-000"} << QStringList{"removed 1"};
    QTest::newRow("other file") << "other" << QStringList{"capture-002", "capture-001", "capture-000"} << QStringList{};
}

void tst_CaptureHistoryModel::externalChangesTouchOnlyTheirRows()
{
    QFETCH(QString, change);
    QFETCH(QStringList, order);
    QFETCH(QStringList, notifications);
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    for (int i = 0; i < 3; ++i)
        addDocument(documentName(i), base.addSecs(i));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QCOMPARE(model.scanGeneration(), 1);
    // One list collects all five kinds of notification, so comparing it checks their order too and
    // catches any extra one, such as a reset.
    QStringList seen;
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { seen << QStringLiteral("reset"); });
    connect(&model, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int first) { seen << QStringLiteral("inserted %1").arg(first); });
    connect(&model, &QAbstractItemModel::rowsRemoved, this,
            [&](const QModelIndex&, int first) { seen << QStringLiteral("removed %1").arg(first); });
    // rowsMoved gives the destination in the numbering from before the move. For a move upwards,
    // as here from 2 to 0, that is also the row where the entry ends up.
    connect(&model, &QAbstractItemModel::rowsMoved, this, [&](const QModelIndex&, int first, int, const QModelIndex&, int to) {
        seen << QStringLiteral("moved %1 to %2").arg(first).arg(to);
    });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& first) { seen << QStringLiteral("changed %1").arg(first.row()); });

    const QString folder = QDir(folderPath()).path();
    if (change == QLatin1String("add"))
        addDocument(documentName(3), base.addSecs(100));
    else if (change == QLatin1String("resave"))
        addDocument(documentName(0), base.addSecs(100));
    else if (change == QLatin1String("touch"))
        QVERIFY(writeFile(folder + QLatin1Char('/') + documentName(0), QByteArray(150, 'e')) && setModified(folder + QLatin1Char('/') + documentName(0), base));
    else if (change == QLatin1String("remove"))
        QVERIFY(QFile::remove(folder + QLatin1Char('/') + documentName(1)));
    else
        QVERIFY(writeFile(folder + QStringLiteral("/notes.txt"), "x"));
    // The checks follow directly, so refresh has to take in the change before it returns and
    // cannot leave it to a later timer.
    model.refresh();

    QCOMPARE(seen, notifications);
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole), order);
    // Row-by-row changes do not raise the generation; it stays at the 1 of the first listing.
    QCOMPARE(model.scanGeneration(), 1);
    // The expected total is added up from the disk and not from constants, so one check serves all
    // five cases. The name filter keeps notes.txt out of it.
    qint64 total = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.kescapture")}, QDir::Files))
        total += file.size();
    QCOMPARE(model.totalBytes(), total);
}

// Without a call to refresh, the watcher's report is taken in after the burst settles, the same way.
void tst_CaptureHistoryModel::watchedChangeIsTakenInWithoutARescan()
{
    // Dated about ten minutes back, so the document written below with the current time belongs at
    // row 0.
    for (int i = 0; i < 3; ++i)
        addDocument(documentName(i), QDateTime::currentDateTime().addSecs(i - 600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    addDocument(documentName(7), QDateTime::currentDateTime());
    // Runs the event loop until the count is right or the time is up. With no refresh in this
    // test, that is where the watcher's report gets through.
    QTRY_COMPARE(model.count(), 4);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::DisplayNameRole).toString(), QStringLiteral("capture-007"));
}

// Many separate changes in a short time must be gathered into one rescan. The signal count, the
// log and the final count together show that it ran once and came after the last file.
void tst_CaptureHistoryModel::burstOfChangesRescansOnce()
{
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy generation(&model, &CaptureHistoryModel::scanGenerationChanged);
    LogCapture log(Logger::Debug);

    // One change every few milliseconds, each seen by the watcher on its own.
    int written = 0;
    // A timer and not a plain loop, because the event loop has to run between the writes for the
    // watcher to report them one by one. A hundred writes at 3 ms take at least 300 ms.
    QTimer writer;
    writer.setInterval(3);
    connect(&writer, &QTimer::timeout, this, [&] {
        writeFile(QDir(folderPath()).filePath(documentName(written)), "x");
        if (++written == 100)
            writer.stop();
    });
    writer.start();
    // A rescan in the middle of the burst would find fewer than 100 files and need another one
    // after it, which the generation count below would show.
    QTRY_COMPARE_WITH_TIMEOUT(model.count(), 100, 10000);
    // Let any further rescan that the burst might have queued run; none may.
    QTest::qWait(400);
    QCOMPARE(generation.size(), 1);
    QCOMPARE(log.linesWith(QStringLiteral("scan: RESET")).size(), 1);
    // A further rescan that found nothing new would not raise the generation, so the signal count
    // cannot reveal it. The log line can.
    QCOMPARE(log.linesWith(QStringLiteral("scan: unchanged")).size(), 0);
}

void tst_CaptureHistoryModel::createdSaveFolderIsPickedUp()
{
    // The settings name a folder that does not exist yet, and do so before the model is built, so
    // the first listing has no folder to read.
    const QString later = folderPath(QStringLiteral("later"));
    m_settings->setSaveDirectory(later);
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QCOMPARE(model.count(), 0);

    QVERIFY(QDir().mkpath(later));
    QTRY_VERIFY(model.scanGeneration() >= 1);
    // The folder itself is watched from now on: a document written into it is listed.
    QTest::qWait(150);
    // One byte is enough, since a file is listed by its name and without being opened.
    QVERIFY(writeFile(later + QStringLiteral("/new.kescapture"), "x"));
    QTRY_COMPARE(model.count(), 1);
}

// The folder itself going and coming back is a change the watcher cannot name document by document: the
// folder is listed again, and watched again once it is back.
void tst_CaptureHistoryModel::removedAndRecreatedSaveFolderIsFollowed()
{
    for (int i = 0; i < 2; ++i)
        addDocument(documentName(i), QDateTime::currentDateTime().addSecs(i - 600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QCOMPARE(model.count(), 2);

    // The documents go with the folder, so the count must fall to 0. No refresh is called anywhere
    // in this test; the model has to notice by itself.
    QVERIFY(QDir(folderPath()).removeRecursively());
    QTRY_COMPARE(model.count(), 0);
    QCOMPARE(model.totalBytes(), 0);
    QVERIFY(QDir().mkpath(folderPath()));
    // The rescan that the folder's return asks for watches it again.
    QTest::qWait(300);
    addDocument(documentName(5), QDateTime::currentDateTime());
    // Exactly 1: the new document is found, and the two old rows must not come back along with the
    // folder.
    QTRY_COMPARE(model.count(), 1);
}

// Both folders are empty, so comparing the rows alone would find no change. Moving to another
// folder must still reset the model and raise the generation from 1 to 2.
void tst_CaptureHistoryModel::saveFolderChangeAlwaysResets()
{
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString other = folderPath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    QStringList order;
    connect(&model, &QAbstractItemModel::modelReset, this, [&order] { order << QStringLiteral("reset"); });
    connect(&model, &CaptureHistoryModel::saveDirectoryChanged, this, [&order] { order << QStringLiteral("saveDirectoryChanged"); });
    LogCapture log(Logger::Debug);

    m_settings->setSaveDirectory(other);
    // Checked right after the call, so both signals are sent from within it. The reset comes
    // first, so whoever handles saveDirectoryChanged already finds the rows of the new folder.
    QCOMPARE(order, (QStringList{QStringLiteral("reset"), QStringLiteral("saveDirectoryChanged")}));
    QCOMPARE(model.scanGeneration(), 2);
    QCOMPARE(model.saveDirectory(), other);
    QVERIFY(log.linesWith(QStringLiteral("scan: RESET 0 -> 0 entries (gen 2, dirChanged=yes)")).size() == 1);
}

// A new folder's rows are reset at once to the pending rows; its listing, run on the pool, is then
// inserted around whatever the rows show by the time it is in, and only then does scanning end.
void tst_CaptureHistoryModel::listingComesInAroundTheShownRows_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("beforeListing");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("notifications");
    // What every case has in common: the rows are reset, scanning starts and the folder change is
    // announced, all before any row of the listing is in.
    const QStringList start{"reset", "scanning true", "saveDirectoryChanged"};
    QTest::newRow("nothing shown") << "" << QStringList{} << QStringList{"capture-002", "capture-001", "capture-000"}
                                   << start + QStringList{"inserted 0-2", "scanning false"};
    QTest::newRow("pending row, not written")
        << "pending" << QStringList{"pending"} << QStringList{"pending", "capture-002", "capture-001", "capture-000"}
        << start + QStringList{"inserted 1-3", "scanning false"};
    // The file is already there when the folder is set, so the pending row is first updated in
    // place at row 0. The three listed documents then follow it as one insert, 1 to 3.
    QTest::newRow("pending row, written before the listing")
        << "pending written" << QStringList{"pending"}
        << QStringList{"pending", "capture-002", "capture-001", "capture-000"}
        << start + QStringList{"changed 0", "inserted 1-3", "scanning false"};
    // refresh brings in capture-009 at once as row 0, since its time is now and the others are ten
    // minutes older. The listing then adds just the three that are still absent.
    QTest::newRow("document taken in by refresh during the listing")
        << "refreshed" << QStringList{"capture-009"}
        << QStringList{"capture-009", "capture-002", "capture-001", "capture-000"}
        << start + QStringList{"inserted 0-0", "inserted 1-3", "scanning false"};
    // The deleted capture-001 must not show up, whether or not the listing saw it before it went.
    // No removal is expected either, because it was never shown.
    QTest::newRow("document removed during the listing")
        << "removed" << QStringList{} << QStringList{"capture-002", "capture-000"}
        << start + QStringList{"inserted 0-1", "scanning false"};
}

void tst_CaptureHistoryModel::listingComesInAroundTheShownRows()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, beforeListing);
    QFETCH(QStringList, order);
    QFETCH(QStringList, notifications);
    const QString other = folderPath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));
    const QDateTime base = QDateTime::currentDateTime().addSecs(-600);
    for (int i = 0; i < 3; ++i)
        QVERIFY(writeFile(other + QLatin1Char('/') + documentName(i), QByteArray(100, 'd'))
                && setModified(other + QLatin1Char('/') + documentName(i), base.addSecs(i)));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = other + QStringLiteral("/pending.kescapture");
    // Matches both "pending" and "pending written". The row is added while the model still shows
    // the old folder, so it also has to last through the reset.
    if (meanwhile.startsWith(QLatin1String("pending")))
        model.addPendingEntry(pending);
    if (meanwhile == QLatin1String("pending written"))
        QVERIFY(writeDocument(pending));
    // The handlers are connected after the pending row is added, so its own insert is not in the
    // record.
    QStringList seen;
    connect(&model, &QAbstractItemModel::modelReset, this, [&] { seen << QStringLiteral("reset"); });
    connect(&model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int first, int last) {
        seen << QStringLiteral("inserted %1-%2").arg(first).arg(last);
    });
    connect(&model, &QAbstractItemModel::rowsRemoved, this, [&](const QModelIndex&, int first, int last) {
        seen << QStringLiteral("removed %1-%2").arg(first).arg(last);
    });
    connect(&model, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex& first) { seen << QStringLiteral("changed %1").arg(first.row()); });
    connect(&model, &CaptureHistoryModel::saveDirectoryChanged, this, [&] { seen << QStringLiteral("saveDirectoryChanged"); });
    // Reads the state inside the handler, so isScanning must already have its new value when the
    // signal is sent.
    connect(&model, &CaptureHistoryModel::scanningChanged, this,
            [&] { seen << QStringLiteral("scanning %1").arg(model.isScanning() ? "true" : "false"); });

    // Nothing below lets the event loop run, so the listing cannot be taken in before the checks.
    m_settings->setSaveDirectory(other);
    QVERIFY(model.isScanning());
    if (meanwhile == QLatin1String("refreshed")) {
        QVERIFY(writeFile(other + QLatin1Char('/') + documentName(9), QByteArray(50, 'n')));
        model.refresh();
    } else if (meanwhile == QLatin1String("removed")) {
        QVERIFY(QFile::remove(other + QLatin1Char('/') + documentName(1)));
        model.refresh();
    }
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole), beforeListing);
    // The generation is 2 before the listing is in and still 2 after it: the reset counts, the
    // insert that follows does not.
    QCOMPARE(model.scanGeneration(), 2);

    QVERIFY(waitForListing(model));
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole), order);
    QCOMPARE(seen, notifications);
    QCOMPARE(model.scanGeneration(), 2);
    // The count includes a pending row whose file was never written. Such a row has size 0, so the
    // total below still equals that of the files on disk.
    QCOMPARE(model.count(), order.size());
    qint64 total = 0;
    for (const QFileInfo& file : QDir(other).entryInfoList({QStringLiteral("*.kescapture")}, QDir::Files))
        total += file.size();
    QCOMPARE(model.totalBytes(), total);
    // Nothing the listing took in is looked at again later.
    seen.clear();
    QTest::qWait(200);
    QCOMPARE(seen, QStringList());
}

// The shell's refresh after a save adopts the pending row at once, even while the folder has to be listed
// whole; the listing then finds nothing left to change.
void tst_CaptureHistoryModel::refreshAdoptsWhileTheFolderIsListed()
{
    for (int i = 0; i < 3; ++i)
        addDocument(documentName(i), QDateTime::currentDateTime().addSecs(i - 600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = folderPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // A missing source asks for a whole listing.
    model.noteSourceMissing(pending);

    QVERIFY(writeDocument(pending));
    model.refresh();
    QVERIFY(model.isScanning());
    // Adopted while scanning is still on: the row has its real size without waiting for the
    // listing.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FileSizeRole).toLongLong(), QFileInfo(pending).size());
    // Once adopted, the row is no longer pending, so this call must leave it in place and the
    // count at 4.
    model.removePendingEntry(pending);
    QCOMPARE(model.count(), 4);

    QVERIFY(waitForListing(model));
    // Still the one change from the refresh. The listing meets the same file again and must not
    // report it a second time.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(reset.size() + inserted.size(), 0);
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole),
             (QStringList{"pending", "capture-002", "capture-001", "capture-000"}));
}

// A pending row stands for a document that is not on disk yet. A refresh must not drop it for
// being absent from the folder, and until the file appears the row has no size, no frames and no
// thumbnail.
void tst_CaptureHistoryModel::pendingRowStaysUntilItsFileAppears()
{
    const QDateTime now = QDateTime::currentDateTime();
    addDocument(QStringLiteral("older.kescapture"), now.addSecs(-600));
    // Dated ten minutes ahead to tell two placements apart: a new pending row goes to the top,
    // even above this one, and the refresh below then sorts it by time, between the two files.
    addDocument(QStringLiteral("future.kescapture"), now.addSecs(600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = folderPath() + QStringLiteral("/pending.kescapture");
    QSignalSpy count(&model, &CaptureHistoryModel::countChanged);

    model.addPendingEntry(pending);
    QCOMPARE(count.size(), 1);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::PathRole).toString(), pending);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FileSizeRole).toLongLong(), 0);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FrameCountRole).toInt(), 0);
    QVERIFY(model.index(0).data(CaptureHistoryModel::ThumbnailRole).toUrl().isEmpty());
    // Not readable, yet with no load error: a file still to be written is not a failed one.
    QCOMPARE(model.index(0).data(CaptureHistoryModel::ReadableRole).toBool(), false);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::LoadErrorRole).toString(), QString());

    model.refresh();
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole),
             (QStringList{QStringLiteral("future"), QStringLiteral("pending"), QStringLiteral("older")}));
    // The two files of 100 bytes; the pending row adds nothing.
    QCOMPARE(model.totalBytes(), 200);
}

// A capture whose file could not be written keeps its card, which says why, and leaves the count until
// its file is written after all.
void tst_CaptureHistoryModel::notSavedRowSaysSoAndIsNotCounted()
{
    addDocument(QStringLiteral("older.kescapture"), QDateTime::currentDateTime().addSecs(-600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString failed = folderPath() + QStringLiteral("/failed.kescapture");
    const QString writing = folderPath() + QStringLiteral("/writing.kescapture");
    model.addPendingEntry(failed);
    model.addPendingEntry(writing);
    // Pending rows count as saved until they are marked otherwise, so one file and two pending
    // rows make 3.
    QCOMPARE(model.savedCount(), 3);
    QSignalSpy count(&model, &CaptureHistoryModel::countChanged);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.markNotSaved(failed, QStringLiteral("The disk is full"));
    // This document is on disk and not pending, so the call must have no effect. The single count
    // and change signals below both belong to the call before it.
    model.markNotSaved(folderPath() + QStringLiteral("/older.kescapture"), QStringLiteral("not pending"));
    QCOMPARE(count.size(), 1);
    QCOMPARE(changed.size(), 1);
    // The number of rows has not moved; countChanged was sent because savedCount went from 3 to 2.
    QCOMPARE(model.count(), 3);
    QCOMPARE(model.savedCount(), 2);
    // Looked up by path, since there are two pending rows and the test does not depend on which
    // comes first.
    const int row = int(column(model, CaptureHistoryModel::PathRole).indexOf(failed));
    QCOMPARE(model.index(row).data(CaptureHistoryModel::SaveErrorRole).toString(), QStringLiteral("The disk is full"));
    QCOMPARE(column(model, CaptureHistoryModel::SaveErrorRole).count(QString()), 2);

    // Written after all: counted again, and the card no longer says it is not saved.
    model.noteSaved(failed);
    QCOMPARE(model.savedCount(), 3);
    QVERIFY(writeDocument(failed));
    model.refresh();
    QCOMPARE(model.savedCount(), 3);
    QCOMPARE(column(model, CaptureHistoryModel::SaveErrorRole).count(QString()), 3);

    // A not-saved row that is given up leaves no mark behind.
    model.markNotSaved(writing, QStringLiteral("The disk is full"));
    QCOMPARE(model.savedCount(), 2);
    model.removePendingEntry(writing);
    QCOMPARE(model.count(), 2);
    // If the mark outlived its row, it would still be subtracted and this would be 1.
    QCOMPARE(model.savedCount(), 2);
}

// A capture not written to the folder but kept elsewhere: its card reads the kept copy, and it counts with
// the kept copy's size until it reaches the folder.
void tst_CaptureHistoryModel::keptRowIsReadFromItsKeptCopy()
{
    addDocument(QStringLiteral("older.kescapture"), QDateTime::currentDateTime().addSecs(-600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString failed = folderPath() + QStringLiteral("/failed.kescapture");
    // A sibling of the save folder, so the kept copy is not listed as a document of its own.
    QVERIFY(QDir().mkpath(folderPath(QStringLiteral("recovery"))));
    const QString kept = folderPath(QStringLiteral("recovery")) + QStringLiteral("/failed.kescapture");
    Document document;
    document.frames = 3;
    QVERIFY(writeDocument(kept, document));
    model.addPendingEntry(failed);
    const qint64 listed = model.totalBytes();

    // Only a row told as not saved, and only to a copy that exists.
    model.markKept(failed, kept);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::KeptPathRole).toString(), QString());
    model.markNotSaved(failed, QStringLiteral("The disk is full"));
    model.markKept(failed, folderPath(QStringLiteral("recovery")) + QStringLiteral("/missing.kescapture"));
    QCOMPARE(model.index(0).data(CaptureHistoryModel::KeptPathRole).toString(), QString());
    QCOMPARE(model.savedCount(), 1);

    QSignalSpy total(&model, &CaptureHistoryModel::totalBytesChanged);
    model.markKept(failed, kept);
    // This index is used until the end of the test, which holds as long as no row is inserted,
    // removed or moved. The steps below just change the row's data.
    const QModelIndex row = model.index(0);
    // The path stays the one where the document belongs; the place it is read from has a role of
    // its own.
    QCOMPARE(row.data(CaptureHistoryModel::PathRole).toString(), failed);
    QCOMPARE(row.data(CaptureHistoryModel::KeptPathRole).toString(), kept);
    QCOMPARE(row.data(CaptureHistoryModel::SaveErrorRole).toString(), QStringLiteral("The disk is full"));
    QCOMPARE(model.savedCount(), 2);
    QCOMPARE(total.size(), 1);
    // The copy's size is added to the total from before, when the row still counted as 0.
    QCOMPARE(model.totalBytes(), listed + QFileInfo(kept).size());
    // The result is dropped on purpose of the wait that follows: the first read may still say
    // false, and the value is polled until the content has been read. The frame count below is
    // handled the same way.
    row.data(CaptureHistoryModel::ReadableRole);
    QTRY_VERIFY(row.data(CaptureHistoryModel::ReadableRole).toBool());
    QVERIFY(!QImage(row.data(CaptureHistoryModel::ThumbnailRole).toUrl().toLocalFile()).isNull());
    row.data(CaptureHistoryModel::FrameCountRole);
    QTRY_COMPARE(row.data(CaptureHistoryModel::FrameCountRole).toInt(), 3);
    const QString extracted = model.extractThumbnailToTemp(0);
    QVERIFY(!extracted.isEmpty());
    QVERIFY(!QImage(extracted).isNull());

    // Saved where it belongs: the row is its own document again.
    model.noteSaved(failed);
    QCOMPARE(row.data(CaptureHistoryModel::KeptPathRole).toString(), QString());
    QCOMPARE(model.totalBytes(), listed);
    QVERIFY(!row.data(CaptureHistoryModel::ReadableRole).toBool());
}

void tst_CaptureHistoryModel::pendingRowIsAdoptedInPlace()
{
    addDocument(QStringLiteral("older.kescapture"), QDateTime::currentDateTime().addSecs(-600));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = folderPath() + QStringLiteral("/new.kescapture");
    model.addPendingEntry(pending);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy total(&model, &CaptureHistoryModel::totalBytesChanged);
    LogCapture log(Logger::Debug);

    QVERIFY(writeDocument(pending));
    model.refresh();
    QCOMPARE(reset.size(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 0);
    // The roles that a written file fills in, 259 to 264. The path, 257, is the same as before,
    // and the save error and kept path, 265 and 266, were not set on this row.
    QCOMPARE(changed.first().at(2).value<QList<int>>(), (QList<int>{259, 260, 261, 262, 263, 264}));
    QCOMPARE(total.size(), 1);
    QCOMPARE(model.count(), 2);
    // Adoption is a change to one row, so it does not count as a new scan.
    QCOMPARE(model.scanGeneration(), 1);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::FileSizeRole).toLongLong(), QFileInfo(pending).size());
    QCOMPARE(model.totalBytes(), 100 + QFileInfo(pending).size());
    QCOMPARE(log.linesWith(QStringLiteral("scan: adopted 1 pending entry in place (no reset)")).size(), 1);

    // Adopted, the row is an ordinary document: removePendingEntry leaves it alone.
    model.removePendingEntry(pending);
    QCOMPARE(model.count(), 2);
}

void tst_CaptureHistoryModel::pendingRowWithAnotherNewDocument()
{
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = folderPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    QVERIFY(writeDocument(pending));
    // Dated a minute ahead, so it sorts above the pending row. One refresh thus has to adopt one
    // row and insert another, without falling back to a reset.
    addDocument(QStringLiteral("other.kescapture"), QDateTime::currentDateTime().addSecs(60));
    model.refresh();
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(model.count(), 2);
    QCOMPARE(column(model, CaptureHistoryModel::DisplayNameRole), (QStringList{"other", "pending"}));
    QCOMPARE(model.totalBytes(), 100 + QFileInfo(pending).size());
    QCOMPARE(model.scanGeneration(), 1);
}

void tst_CaptureHistoryModel::pendingRowCalls()
{
    const QString listed = addDocument(QStringLiteral("listed.kescapture"), QDateTime::currentDateTime().addSecs(-60));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QSignalSpy count(&model, &CaptureHistoryModel::countChanged);

    // Once cleaned, this is the path of the listed document, so no second row may appear. "sub"
    // does not exist, so the path has to be resolved as text and not by looking at the disk.
    model.addPendingEntry(folderPath() + QStringLiteral("/./sub/../listed.kescapture"));
    model.addPendingEntry(QString());
    QCOMPARE(model.count(), 1);
    QCOMPARE(count.size(), 0);

    // The row belongs to a file on disk and is not pending, so it has to stay.
    model.removePendingEntry(listed);
    QCOMPARE(model.count(), 1);

    const QString pending = folderPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    QCOMPARE(model.count(), 2);
    // The doubled slash must lead to the row that was added with a single one: removing cleans the
    // path as adding does.
    model.removePendingEntry(folderPath() + QStringLiteral("//pending.kescapture"));
    QCOMPARE(model.count(), 1);
    // One signal for the row added and one for the row removed; the calls without effect sent
    // none.
    QCOMPARE(count.size(), 2);
    QCOMPARE(model.index(0).data(CaptureHistoryModel::PathRole).toString(), listed);
}

void tst_CaptureHistoryModel::pendingRowSurvivesSaveFolderChange()
{
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    const QString pending = folderPath() + QStringLiteral("/pending.kescapture");
    model.addPendingEntry(pending);
    const QString other = folderPath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(other));

    m_settings->setSaveDirectory(other);
    // The row keeps its full path in the old folder. It survives the change of folder and also the
    // refresh after it, although the new folder holds no such file.
    QCOMPARE(column(model, CaptureHistoryModel::PathRole), QStringList{pending});
    model.refresh();
    QCOMPARE(column(model, CaptureHistoryModel::PathRole), QStringList{pending});
    model.removePendingEntry(pending);
    QCOMPARE(model.count(), 0);
}

// Sizes go by steps of 1024: 512 stays in bytes, 1000 + 536 = 1536 is 1.5 KiB, and 2097152 is
// exactly 2 MiB and still shows its decimal.
void tst_CaptureHistoryModel::totalSizeText_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::addColumn<QString>("text");
    QTest::newRow("bytes") << QList<int>{512} << QStringLiteral("512 bytes");
    QTest::newRow("one and a half KiB over two files") << QList<int>{1000, 536} << QStringLiteral("1.5 KiB");
    QTest::newRow("whole MiB keeps one decimal") << QList<int>{2 * 1024 * 1024} << QStringLiteral("2.0 MiB");
}

void tst_CaptureHistoryModel::totalSizeText()
{
    QFETCH(QList<int>, sizes);
    QFETCH(QString, text);
    // The times are left as they come, since the order of the rows has no bearing on the sum.
    for (int i = 0; i < sizes.size(); ++i)
        QVERIFY(writeFile(QDir(folderPath()).filePath(documentName(i)), QByteArray(sizes.at(i), 'x')));
    CaptureHistoryModel model(m_settings.get());
    QVERIFY(waitForListing(model));
    QCOMPARE(model.totalSizeText(), text);
}

// The class with Q_OBJECT is declared in a .cpp file, so the code that moc generates for it has to
// be included at the end, where the class is known.
HISTORY_TEST_MAIN(tst_CaptureHistoryModel)
#include "tst_capturehistorymodel.moc"
