/*
 * Checks what happens to captures whose save folder cannot be made, using real documents and a
 * plain file standing at the folder's path. A test blocks the folder, starts an asynchronous save,
 * waits on signal spies and then checks the file on disk, the history's counts and the notice
 * window's text. It then frees the folder and runs another pass with retry(), or ends the run with
 * finish(), and checks again. The recovery, cache and runtime places lie under one temporary root
 * that all tests share, so cleanup() empties them after each data row.
 */
#include "capturehistorymodel.h"
#include "capturelifecycle.h"
#include "documentshelltestsupport.h"
#include "saverecovery.h"
#include "settingsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>
#include <utility>

namespace {

// Makes a plain file that blocks a folder's path. The parent folder has to exist, since QFile
// creates no folders, and a failed open or write gives false.
bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("in the way") > 0;
}

// A missing or unreadable file gives the same empty array as an empty one, so a caller comparing
// contents has to check first that the bytes are not empty.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Blocks until the command ends. QProcess::execute returns a negative number when the program
// cannot be started or crashes, so that counts as a failed mount too.
bool mount(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
}

}

// A save recovery over documents of a test, whose save folder a file standing where it should be refuses.
struct RefusedFolder
{
    // Has to run before the first save; until then nothing stands at the path and the folder could
    // be made.
    bool block() { return writeFile(blocker); }

    // A document with unsaved changes meant for the refused folder.
    Document* document(const QString& name)
    {
        Document* made = shell.dirtyDocument(name);
        // For "shot" the path ends in blocked/shot.kescapture. Since "blocked" is a file, no
        // folder can be made there and no file can be opened below it.
        made->setFilePath(blocker + QLatin1Char('/') + name + QStringLiteral(".kescapture"));
        return made;
    }

    // The order of these members matters: recovery takes pointers to the shell's documents and
    // manager and to the history, so both have to be built before it and destroyed after it. The
    // spy watches recovery and therefore comes after it.
    DocumentShell shell;
    CaptureHistoryModel history{SettingsManager::instance()};
    SaveRecovery recovery{&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance()};
    QSignalSpy looked{&recovery, &SaveRecovery::passFinished};
    const QString blocker = shell.folder.filePath(QStringLiteral("blocked"));
};

// The keeping of captures whose folder refuses them, with real documents offscreen. The folder is
// refused by a file standing where it should be, which stops root as well as anyone else.
class TestSaveRecovery : public QObject
{
    Q_OBJECT

private:
    // These paths have to match those the program derives from the environment set in
    // initTestCase(), or the tests would look in, and clean, the wrong folders.
    QString recoveryFolder() const { return m_root.filePath(QStringLiteral("data/orvendale/kestrelio/recovery")); }
    QString cachePlace() const { return m_root.filePath(QStringLiteral("cache/orvendale/kestrelio/recovery")); }
    QString runtimePlace() const { return m_root.filePath(QStringLiteral("runtime/kestrelio-recovery")); }

    // Makes the recovery folder unusable in the given way.
    bool spoilRecoveryFolder(const QString& how)
    {
        // The parent has to be there first, because neither writing the blocking file nor making
        // the link creates it.
        QDir().mkpath(QFileInfo(recoveryFolder()).absolutePath());
        if (how == QLatin1String("a file"))
            return writeFile(recoveryFolder());
        // The link's target is never created, so an existence check on the recovery folder says no
        // although its name is already taken.
        if (how == QLatin1String("a link to nowhere"))
            return QFile::link(m_root.filePath(QStringLiteral("gone")), recoveryFolder());
        if (!QDir().mkpath(recoveryFolder()))
            return false;
        // Any other text, such as "unwritable", leads here. For an ordinary user it is enough to
        // take away the write permission: the folder can still be listed, but nothing can be
        // created in it.
        if (::geteuid() != 0)
            return QFile::setPermissions(recoveryFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // Root is not held back by permission bits, so a read-only file system is mounted over the
        // folder instead. The flag tells cleanup() to unmount it, and a failed mount makes the
        // calling test fail.
        m_mounted = mount({"-t", "tmpfs", "-o", "size=1m,ro", "tmpfs", recoveryFolder()});
        return m_mounted;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useDocumentTestFolders(m_root));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("cache"))));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("runtime"))));
        // The runtime directory is expected to be open to its owner only, and Qt checks these
        // permissions when it looks the location up.
        QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("runtime"))));
    }

    // Qt Test calls this after each data row, also after a failed one, so a row never starts with
    // the blocked places of the row before.
    void cleanup()
    {
        // Unmounting comes first, as a read-only mount can be neither changed nor removed. The
        // exchange resets the flag, so later rows don't unmount again.
        if (std::exchange(m_mounted, false))
            QProcess::execute(QStringLiteral("umount"), {recoveryFolder()});
        for (const QString& place : {recoveryFolder(), cachePlace(), runtimePlace()}) {
            // Write permission has to come back before the removal, because entries cannot be
            // deleted from a folder that cannot be written. For a place that doesn't exist the
            // call fails without harm.
            QFile::setPermissions(place, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            // isDir() follows links, so the second check keeps a link from having its target
            // emptied. Links and blocking files are removed by name below.
            if (QFileInfo(place).isDir() && !QFileInfo(place).isSymLink())
                QDir(place).removeRecursively();
            else
                QFile::remove(place);
        }
    }

    void aRefusedCaptureIsKept_data()
    {
        QTest::addColumn<bool>("deleted");
        // Whether a capture runs while the kept document reaches its folder, its notice put aside.
        QTest::addColumn<bool>("capturing");
        // Whether its document is closed before, as a capture's is once it is saved.
        QTest::addColumn<bool>("closed");
        QTest::newRow("folder works again") << false << false << false;
        QTest::newRow("folder works again during a capture") << false << true << false;
        QTest::newRow("folder works again once its document is closed") << false << false << true;
        // With the card deleted the test takes the branch that reads neither of the other two
        // columns.
        QTest::newRow("card deleted") << true << false << false;
    }

    // The capture is told to the user, kept, and shown as not saved; it goes to its folder once that can
    // be made, or to the trash when its card is deleted meanwhile. The notice says so, also when a capture
    // had put it aside.
    void aRefusedCaptureIsKept()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, capturing);
        QFETCH(bool, closed);
        RefusedFolder refused;
        QVERIFY(refused.block());
        Document* document = refused.document(QStringLiteral("shot"));
        // Read before the save, because the document's path changes to the kept copy once the
        // capture is refused.
        const QString intended = document->filePath();
        refused.history.addPendingEntry(intended);
        // Taken with the pending card already in, so an equal count later shows that keeping the
        // capture added no second card.
        const int shown = refused.history.count();

        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(QString());
        QVERIFY(saved.wait(10000));
        const QString held = recoveryFolder() + QStringLiteral("/shot.kescapture");
        // The first documentSaved already names the kept copy, so the refused attempt must not
        // have been reported as a save.
        QCOMPARE(saved.first().first().toString(), held);
        QCOMPARE(document->filePath(), held);
        QCOMPARE(refused.history.count(), shown);
        // Its card shows it from the kept copy, and it counts.
        QCOMPARE(refused.history.savedCount(), shown);
        QCOMPARE(refused.history.index(0).data(CaptureHistoryModel::KeptPathRole).toString(), held);
        // The pointer found here is used to the end of the test. The title changes later, which
        // shows that the same window is updated and not replaced by a new one.
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->property("message").toString().contains(
            QStringLiteral("The folder \u201c%1\u201d does not exist").arg(refused.blocker)));

        if (deleted) {
            // The card is still addressed by the path the capture was meant for, although the file
            // that has to reach the trash is the kept copy.
            refused.history.deleteCapture(intended, CaptureHistoryModel::MoveToTrash);
            QVERIFY(!QFileInfo::exists(held));
            QVERIFY(QFileInfo::exists(m_root.filePath(QStringLiteral("data/Trash/files/shot.kescapture"))));
        } else {
            // Only the blocking file goes away. The folder itself still doesn't exist, so the next
            // pass has to create it before it can move the capture.
            QVERIFY(QFile::remove(refused.blocker));
            // The exchange sets the local pointer to null as it hands the document over, so the
            // path check after the pass doesn't touch a closed document.
            if (closed)
                QVERIFY(refused.shell.documents.closeDocument(std::exchange(document, nullptr)));
            CaptureLifecycle lifecycle;
            QObject capture;
            if (capturing) {
                refused.shell.shell.manager->setCaptureLifecycle(&lifecycle);
                refused.shell.shell.manager->hideWindowsForCapture([] {});
                lifecycle.begin(&capture);
                QVERIFY(!notice->isVisible());
            }
            // wait() counts only signals that arrive after it starts, so the pass has to end from
            // the event loop and not inside retry().
            refused.looked.clear();
            refused.recovery.retry();
            QVERIFY(refused.looked.wait(10000));
            // The move took place while the notice was hidden. Cancelling the capture brings the
            // window back, and the title and text checked below have to show the new state.
            if (capturing) {
                lifecycle.cancel();
                QVERIFY(notice->isVisible());
            }
            QVERIFY(document == nullptr || document->filePath() == intended);
            QVERIFY(QFileInfo::exists(intended));
            QVERIFY(!QFileInfo::exists(held));
            QCOMPARE(refused.history.savedCount(), refused.history.count());
            // The notice still up says what is true now.
            QCOMPARE(notice->title(), QStringLiteral("Capture saved"));
            QCOMPARE(notice->property("message").toString(),
                     QStringLiteral("\u201cshot\u201d is now saved in \u201c%1\u201d.").arg(refused.blocker));
        }
        // This lists files of any name, so a note such as shot.kescapture.target left beside a
        // moved or deleted capture would fail here too.
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
    }

    void aCaptureAlwaysHasAPlace_data()
    {
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<bool>("noPlace");
        // The reason the notice has to give for the recovery folder. Its %1 stays open in the row
        // and is filled with the folder's path in the test.
        QTest::addColumn<QString>("refusal");
        const QString missing = QStringLiteral("The folder \u201c%1\u201d does not exist");
        QTest::newRow("recovery folder a file") << "a file" << false << missing;
        QTest::newRow("recovery folder a link to nowhere") << "a link to nowhere" << false << missing;
        QTest::newRow("recovery folder unwritable")
            << "unwritable" << false << QStringLiteral("The folder \u201c%1\u201d cannot be written");
        QTest::newRow("no place of the program") << "a file" << true << missing;
    }

    // A capture that neither its folder nor the recovery folder can take is kept in the cache folder, or
    // held in memory until a place can take it; the notice says what failed and where it is, the card is
    // not counted as saved, and it goes to its folder once that can be written.
    void aCaptureAlwaysHasAPlace()
    {
        QFETCH(QString, recovery);
        QFETCH(bool, noPlace);
        QFETCH(QString, refusal);
        // Done before RefusedFolder is built, so the recovery folder is already unusable when
        // SaveRecovery is constructed.
        QVERIFY(spoilRecoveryFolder(recovery));
        if (noPlace) {
            QVERIFY(QDir().mkpath(QFileInfo(cachePlace()).absolutePath()));
            QVERIFY(writeFile(cachePlace()));
            // The parent of this place was made once in initTestCase(), so unlike the cache it
            // needs no mkpath() here.
            QVERIFY(writeFile(runtimePlace()));
        }
        RefusedFolder refused;
        QVERIFY(refused.block());
        Document* document = refused.document(QStringLiteral("shot"));
        const QString intended = document->filePath();
        refused.history.addPendingEntry(intended);
        const int shown = refused.history.count();

        // Two spies tell the outcomes apart: with no place left, the save completes but
        // documentSaved stays silent.
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(QString());
        const QString held = cachePlace() + QStringLiteral("/shot.kescapture");
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        if (noPlace) {
            QVERIFY(completed.wait(10000));
            QVERIFY(saved.isEmpty());
            // The assignment sits inside the condition, so the window is looked up again on each
            // try until the notice exists.
            QTRY_VERIFY(notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved")));
            QVERIFY(notice->property("message").toString().contains(QStringLiteral("held in memory only")));
            QVERIFY(document->isDirty());
            // The card stays in the list but isn't counted, since nothing is on disk: with one
            // card shown, the saved count is 0.
            QCOMPARE(refused.history.savedCount(), shown - 1);
            // The cache folder frees: the next look keeps the capture there.
            QVERIFY(QFile::remove(cachePlace()));
            refused.recovery.retry();
        }
        // Polling the count suits both kinds of row, whether the signal comes from the first save
        // or from the retry above.
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
        QCOMPARE(saved.first().first().toString(), held);
        QCOMPARE(document->filePath(), held);
        QCOMPARE(refused.history.count(), shown);
        QCOMPARE(refused.history.savedCount(), shown);
        QCOMPARE(refused.history.index(0).data(CaptureHistoryModel::KeptPathRole).toString(), held);
        // Looked up again because the first lookup came straight after saveAsync(), before the
        // event loop had a chance to show a notice.
        notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        QVERIFY(notice && notice->isVisible());
        const QString message = notice->property("message").toString();
        QVERIFY2(message.contains(QStringLiteral("The folder \u201c%1\u201d does not exist").arg(refused.blocker)),
                 qPrintable(message));
        // The message has to give both refusals, that of the capture's own folder and that of the
        // recovery folder, besides the place where the capture now lies.
        QVERIFY2(message.contains(refusal.arg(recoveryFolder())), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("kept in \u201c%1\u201d").arg(cachePlace())), qPrintable(message));

        // Its folder works again: it is saved there.
        QVERIFY(QFile::remove(refused.blocker));
        refused.looked.clear();
        refused.recovery.retry();
        QVERIFY(refused.looked.wait(10000));
        QCOMPARE(document->filePath(), intended);
        QVERIFY(QFileInfo::exists(intended));
        QVERIFY(!QFileInfo::exists(held));
        QCOMPARE(refused.history.savedCount(), refused.history.count());
        QCOMPARE(QDir(cachePlace()).entryList(QDir::Files), QStringList());
        // finish() returns the number of captures lost, which is 0 once the capture is in its
        // folder.
        QCOMPARE(refused.recovery.finish(), 0);
    }

    void aSaveDuringAMoveEndsInOnePlace_data()
    {
        QTest::addColumn<int>("stage");
        // Whether the save is still being written when the look ends.
        QTest::addColumn<bool>("slowSave");
        // At Starting the file is still in the recovery folder, so the move takes the newer save
        // along. At Arrived the older file has already reached the target, and the save writes a
        // newer one into the recovery folder behind it.
        QTest::newRow("save lands before the move") << int(RecoveryFolder::MoveStage::Starting) << false;
        QTest::newRow("save lands after the move") << int(RecoveryFolder::MoveStage::Arrived) << false;
        QTest::newRow("save ends after the look") << int(RecoveryFolder::MoveStage::Arrived) << true;
    }

    // A kept capture that saves itself again while a look moves it ends in its folder once, with the
    // newer save, and the document names that file.
    void aSaveDuringAMoveEndsInOnePlace()
    {
        QFETCH(int, stage);
        QFETCH(bool, slowSave);
        RefusedFolder refused;
        QVERIFY(refused.block());
        Document* document = refused.document(QStringLiteral("shot"));
        const QString intended = document->filePath();
        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(QString());
        QVERIFY(saved.wait(10000));
        const QString held = recoveryFolder() + QStringLiteral("/shot.kescapture");
        QCOMPARE(document->filePath(), held);

        // The mover releases the first semaphore when it reaches the stage and then waits on the
        // second until the test lets it go on. This works only because the move runs on another
        // thread than the test.
        QSemaphore reached;
        QSemaphore go;
        bool stopped = false;
        RecoveryFolder::setMoveStageObserver([&](RecoveryFolder::MoveStage at, const QString&) {
            // Stops once only. A later move may pass the same stage, and it would wait for ever,
            // as the test releases the second semaphore a single time.
            if (int(at) == stage && !std::exchange(stopped, true)) {
                reached.release();
                go.acquire();
            }
        });
        // Declared after the semaphores and the flag, so it runs before they are destroyed, and
        // the observer that refers to them is gone by then. It also runs when a check fails and
        // the test returns early.
        const auto forget = qScopeGuard([] {
            RecoveryFolder::setMoveStageObserver({});
            qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
        });
        QVERIFY(QFile::remove(refused.blocker));
        refused.looked.clear();
        // Cleared so that the count of 1 expected below stands for the save made during the move,
        // not for the first one.
        saved.clear();
        refused.recovery.retry();
        QVERIFY(reached.tryAcquire(1, 10000));
        // This change marks the newer save: the value 17 is looked for at the end in the file
        // loaded from the target folder.
        document->setPaddingTop(17);
        // The delay has to be set before the save starts, and it keeps the save running beyond the
        // end of the pass.
        if (slowSave)
            qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "300");
        document->saveAsync(QString());
        QByteArray newer;
        if (!slowSave) {
            QVERIFY(saved.wait(10000));
            // Read while the mover is still held, so these are the bytes the save wrote to the
            // recovery folder, before the pass can move them.
            newer = fileBytes(held);
        }
        go.release();
        QVERIFY(refused.looked.wait(10000));
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
        // Here the newer save is read only once it is in the target folder, so in this row it is
        // the padding value that tells it from the older one.
        if (slowSave)
            newer = fileBytes(intended);
        QVERIFY(!newer.isEmpty());
        QCOMPARE(document->filePath(), intended);
        QCOMPARE(fileBytes(intended), newer);
        // Hidden files are listed as well, so a leftover temporary file with a leading dot would
        // be found in either folder.
        QCOMPARE(QDir(refused.blocker).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shot.kescapture")});
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The document loads with the newer save's change.
        Document* reopened = refused.shell.documents.loadDocument(intended);
        QVERIFY(reopened);
        QCOMPARE(reopened->paddingTop(), 17);
    }

    void aSaveRunningAtQuitIsWaitedFor_data()
    {
        QTest::addColumn<bool>("folderBack");
        QTest::newRow("its folder works again") << true;
        QTest::newRow("no place can take it") << false;
    }

    // At quit the kept capture's save still running is waited for: it then goes to its folder with a last
    // move, or, when it fails and no place takes it, is counted and logged as lost.
    void aSaveRunningAtQuitIsWaitedFor()
    {
        QFETCH(bool, folderBack);
        RefusedFolder refused;
        QVERIFY(refused.block());
        Document* document = refused.document(QStringLiteral("shot"));
        const QString intended = document->filePath();
        const QString held = recoveryFolder() + QStringLiteral("/shot.kescapture");
        // As the save into the refused.recovery folder starts, the folders change.
        connect(document, &Document::documentSaveStarted, this, [&](const QString& target) {
            // The save starts twice, first for the refused folder and then for the recovery
            // folder. The folders may change only at the second start, or the capture would never
            // be kept at all.
            if (target != held)
                return;
            if (folderBack) {
                QFile::remove(refused.blocker);
                return;
            }
            // The folder is replaced by a file while the save into it is running, and the other
            // two places are blocked as well, so the save fails with nowhere left to go.
            QDir(recoveryFolder()).removeRecursively();
            writeFile(recoveryFolder());
            QDir().mkpath(QFileInfo(cachePlace()).absolutePath());
            writeFile(cachePlace());
            writeFile(runtimePlace());
        });
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "500");
        const auto undelay = qScopeGuard([] { qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS"); });
        // Connected after the handler above. Qt calls receivers in the order of their connection,
        // so once this spy counts 2 the folders have already changed.
        QSignalSpy started(document, &Document::documentSaveStarted);
        document->saveAsync(QString());
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 2, 10000);
        QVERIFY(document->isSaving());
        const QString lost = QStringLiteral("Capture lost: no folder could take it, neither \"%1\"");
        // The message has to be announced before finish() logs it, and the test fails if it never
        // comes. The path is escaped because its dots would otherwise match any character.
        if (!folderBack)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(lost.arg(QRegularExpression::escape(intended))));
        // The save is still running at this point, so the right result also shows that finish()
        // waited for it: 0 lost when the folder is back, 1 when no place takes the capture.
        QCOMPARE(refused.recovery.finish(), folderBack ? 0 : 1);
        QCOMPARE(QFileInfo::exists(intended), folderBack);
        if (folderBack) {
            QCOMPARE(document->filePath(), intended);
            QVERIFY(!QFileInfo::exists(held));
        }
    }

    // Captures refused one after another while the notice is up are counted by it, and so are they once saved.
    void theNoticeCountsItsCaptures()
    {
        RefusedFolder refused;
        QVERIFY(refused.block());
        for (const QString& name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
            Document* document = refused.document(name);
            QSignalSpy saved(document, &Document::documentSaved);
            document->saveAsync(QString());
            // Waiting for each save before the next keeps the order fixed, so "three" is sure to
            // be the last one the notice names.
            QVERIFY(saved.wait(10000));
        }
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Captures not saved"));
        QVERIFY(notice && notice->isVisible());
        const QString message = notice->property("message").toString();
        const QString counted = QStringLiteral("3 captures could not be saved to their folder. The last: \u201cthree\u201d");
        // Only the start is compared, as the text goes on after the name of the last capture.
        QVERIFY2(message.startsWith(counted), qPrintable(message));

        QVERIFY(QFile::remove(refused.blocker));
        refused.looked.clear();
        refused.recovery.retry();
        QVERIFY(refused.looked.wait(10000));
        QCOMPARE(notice->title(), QStringLiteral("Captures saved"));
        QCOMPARE(notice->property("message").toString(),
                 QStringLiteral("The 3 captures are now saved in \u201c%1\u201d.").arg(refused.blocker));
        QCOMPARE(QDir(refused.blocker).entryList(QDir::Files).size(), 3);
    }

    // A capture no place can take is lost only when the program quits, and said to be.
    void aCaptureWrittenNowhereIsCountedAtQuit()
    {
        QVERIFY(spoilRecoveryFolder(QStringLiteral("a file")));
        QVERIFY(QDir().mkpath(QFileInfo(cachePlace()).absolutePath()));
        QVERIFY(writeFile(cachePlace()));
        QVERIFY(writeFile(runtimePlace()));
        RefusedFolder refused;
        QVERIFY(refused.block());
        Document* document = refused.document(QStringLiteral("shot"));
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        document->saveAsync(QString());
        QVERIFY(completed.wait(10000));
        // The end of the session is announced first, and the capture that is held only in memory
        // still has to be counted as lost.
        refused.recovery.beginSessionEnd();
        QCOMPARE(refused.recovery.finish(), 1);
    }

    void anEarlierRunsCapturesAreToldWhereTheyAre_data()
    {
        // Names are relative to the save folder and have no extension. In the expected texts %1
        // stands for the save folder and %2 for the recovery folder.
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("told");
        // The test saves a real "picture" in the save folder first, so the kept one finds its name
        // taken and has to become "picture (2)".
        QTest::newRow("an edit beside its original")
            << QStringList{"picture"} << "Capture saved"
            << "A capture that an earlier run could not save over \u201cpicture.kescapture\u201d is now saved beside "
               "it in \u201c%1\u201d, as \u201cpicture (2).kescapture\u201d.";
        QTest::newRow("a new capture") << QStringList{"new"} << "Capture saved"
                                       << "A capture that an earlier run could not save is now saved in \u201c%1\u201d.";
        QTest::newRow("an edit among others")
            << QStringList{"new", "picture"} << "Captures saved"
            << "2 captures that an earlier run could not save are now saved in \u201c%1\u201d. Those whose name was "
               "taken there are saved beside the file of their name, as \u201cpicture (2).kescapture\u201d is.";
        // Those meant for "blocked", a file, stay kept.
        QTest::newRow("one kept") << QStringList{"blocked/one"} << "Capture kept"
                                  << "A capture could not be saved to its folder and is kept in \u201c%2\u201d. It is "
                                     "saved there as soon as the folder can be written.";
        QTest::newRow("two kept") << QStringList{"blocked/one", "blocked/two"} << "Captures kept"
                                  << "2 captures could not be saved to their folder and are kept in \u201c%2\u201d. "
                                     "They are saved there as soon as the folder can be written.";
        // When some are kept and some saved, the title speaks of the kept one and the saved one is
        // added as a last sentence.
        QTest::newRow("one kept, one saved")
            << QStringList{"new", "blocked/one"} << "Capture kept"
            << "A capture could not be saved to its folder and is kept in \u201c%2\u201d. It is saved there as soon "
               "as the folder can be written. One more is now saved in \u201c%1\u201d.";
    }

    // What an earlier run kept is saved at the start, and the notice says where and how many; an edit
    // whose original is in its place is said to be saved beside it, under its new name.
    void anEarlierRunsCapturesAreToldWhereTheyAre()
    {
        QFETCH(QStringList, kept);
        QFETCH(QString, title);
        QFETCH(QString, told);
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SettingsManager::instance()->setSaveDirectory(shell.folder.path());
        const QString original = shell.savedFile(QStringLiteral("picture"));
        QVERIFY(writeFile(shell.folder.filePath(QStringLiteral("blocked"))));
        QVERIFY(QDir().mkpath(recoveryFolder()));
        for (const QString& name : kept) {
            // For "blocked/one" the kept file is one.kescapture directly in the recovery folder;
            // the subfolder survives only in the note written below.
            const QString held =
                recoveryFolder() + QLatin1Char('/') + QFileInfo(name).fileName() + QStringLiteral(".kescapture");
            QVERIFY(QFile::copy(original, held));
            // The note beside a kept file holds the full path the capture was meant for, as UTF-8.
            // It is how a new run learns where the file belongs.
            QFile note(held + QStringLiteral(".target"));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write(shell.folder.filePath(name + QStringLiteral(".kescapture")).toUtf8());
        }
        // Built only after the kept files and their notes are on disk, as it would be when the
        // program starts after an earlier run.
        SaveRecovery keeper(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
        QSignalSpy looked(&keeper, &SaveRecovery::passFinished);
        keeper.offerKept();
        QVERIFY(looked.wait(10000));
        QWindow* notice = DocumentShell::windowTitled(title);
        QVERIFY(notice && notice->isVisible());
        // replace() is used because arg() fills the lowest marker present: in a row that has only
        // %2 it would put the save folder where the recovery folder belongs.
        told.replace(QStringLiteral("%1"), shell.folder.path()).replace(QStringLiteral("%2"), recoveryFolder());
        QCOMPARE(notice->property("message").toString(), told);
        QVERIFY(QFileInfo::exists(original));
        // Only captures meant for the blocked folder may remain: {"new", "blocked/one"} leaves 1,
        // and {"new", "picture"} leaves 0. The pattern leaves their notes out of the count.
        QCOMPARE(QDir(recoveryFolder()).entryList({QStringLiteral("*.kescapture")}, QDir::Files).size(),
                 kept.filter(QStringLiteral("blocked/")).size());
    }

private:
    QTemporaryDir m_root;
    // True while a read-only file system is mounted over the recovery folder; cleanup() has to
    // unmount it before the folder can be removed.
    bool m_mounted = false;
};

QTEST_MAIN(TestSaveRecovery)
#include "tst_saverecovery.moc"
