#include "capturehistorymodel.h"
#include "capturelifecycle.h"
#include "documentshelltestsupport.h"
#include "saverecovery.h"
#include "settingsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>
#include <utility>

namespace {

bool writeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("in the way") > 0;
}

bool mount(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
}

}

// The keeping of captures whose folder refuses them, with real documents offscreen. The folder is
// refused by a file standing where it should be, which stops root as well as anyone else.
class TestSaveRecovery : public QObject
{
    Q_OBJECT

private:
    QString recoveryFolder() const { return m_root.filePath(QStringLiteral("data/orvendale/kestrelio/recovery")); }
    QString cachePlace() const { return m_root.filePath(QStringLiteral("cache/orvendale/kestrelio/recovery")); }
    QString runtimePlace() const { return m_root.filePath(QStringLiteral("runtime/kestrelio-recovery")); }

    // Makes the recovery folder unusable in the given way.
    bool spoilRecoveryFolder(const QString& how)
    {
        QDir().mkpath(QFileInfo(recoveryFolder()).absolutePath());
        if (how == QLatin1String("a file"))
            return writeFile(recoveryFolder());
        if (how == QLatin1String("a link to nowhere"))
            return QFile::link(m_root.filePath(QStringLiteral("gone")), recoveryFolder());
        if (!QDir().mkpath(recoveryFolder()))
            return false;
        if (::geteuid() != 0)
            return QFile::setPermissions(recoveryFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_mounted = mount({"-t", "tmpfs", "-o", "size=1m,ro", "tmpfs", recoveryFolder()});
        return m_mounted;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(useDocumentTestFolders(m_root));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("cache"))));
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("runtime"))));
        QFile::setPermissions(m_root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("runtime"))));
    }

    void cleanup()
    {
        if (std::exchange(m_mounted, false))
            QProcess::execute(QStringLiteral("umount"), {recoveryFolder()});
        for (const QString& place : {recoveryFolder(), cachePlace(), runtimePlace()}) {
            QFile::setPermissions(place, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SaveRecovery recovery(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
        QSignalSpy looked(&recovery, &SaveRecovery::passFinished);
        const QString blocker = shell.folder.filePath(QStringLiteral("blocked"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Document* document = shell.dirtyDocument(QStringLiteral("shot"));
        const QString intended = blocker + QStringLiteral("/shot.kescapture");
        document->setFilePath(intended);
        history.addPendingEntry(intended);
        const int shown = history.count();

        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(QString());
        QVERIFY(saved.wait(10000));
        const QString held = recoveryFolder() + QStringLiteral("/shot.kescapture");
        QCOMPARE(saved.first().first().toString(), held);
        QCOMPARE(document->filePath(), held);
        QCOMPARE(history.count(), shown);
        QCOMPARE(history.savedCount(), shown - 1);
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->property("message").toString().contains(
            QStringLiteral("The folder \u201c%1\u201d does not exist").arg(blocker)));

        if (deleted) {
            history.deleteCapture(intended, CaptureHistoryModel::MoveToTrash);
            QVERIFY(!QFileInfo::exists(held));
            QVERIFY(QFileInfo::exists(m_root.filePath(QStringLiteral("data/Trash/files/shot.kescapture"))));
        } else {
            QVERIFY(QFile::remove(blocker));
            if (closed)
                QVERIFY(shell.documents.closeDocument(std::exchange(document, nullptr)));
            CaptureLifecycle lifecycle;
            QObject capture;
            if (capturing) {
                shell.shell.manager->setCaptureLifecycle(&lifecycle);
                shell.shell.manager->hideWindowsForCapture([] {});
                lifecycle.begin(&capture);
                QVERIFY(!notice->isVisible());
            }
            looked.clear();
            recovery.retry();
            QVERIFY(looked.wait(10000));
            if (capturing) {
                lifecycle.cancel();
                QVERIFY(notice->isVisible());
            }
            QVERIFY(document == nullptr || document->filePath() == intended);
            QVERIFY(QFileInfo::exists(intended));
            QVERIFY(!QFileInfo::exists(held));
            QCOMPARE(history.savedCount(), history.count());
            // The notice still up says what is true now.
            QCOMPARE(notice->title(), QStringLiteral("Capture saved"));
            QCOMPARE(notice->property("message").toString(),
                     QStringLiteral("\u201cshot\u201d is now saved in \u201c%1\u201d.").arg(blocker));
        }
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
    }

    void aCaptureAlwaysHasAPlace_data()
    {
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<bool>("noPlace");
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
        QVERIFY(spoilRecoveryFolder(recovery));
        if (noPlace) {
            QVERIFY(QDir().mkpath(QFileInfo(cachePlace()).absolutePath()));
            QVERIFY(writeFile(cachePlace()));
            QVERIFY(writeFile(runtimePlace()));
        }
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SaveRecovery keeper(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
        QSignalSpy looked(&keeper, &SaveRecovery::passFinished);
        const QString blocker = shell.folder.filePath(QStringLiteral("blocked"));
        QVERIFY(writeFile(blocker));
        Document* document = shell.dirtyDocument(QStringLiteral("shot"));
        const QString intended = blocker + QStringLiteral("/shot.kescapture");
        document->setFilePath(intended);
        history.addPendingEntry(intended);
        const int shown = history.count();

        QSignalSpy completed(document, &Document::documentSaveCompleted);
        QSignalSpy saved(document, &Document::documentSaved);
        document->saveAsync(QString());
        const QString held = cachePlace() + QStringLiteral("/shot.kescapture");
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        if (noPlace) {
            QVERIFY(completed.wait(10000));
            QVERIFY(saved.isEmpty());
            QTRY_VERIFY(notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved")));
            QVERIFY(notice->property("message").toString().contains(QStringLiteral("held in memory only")));
            QVERIFY(document->isDirty());
            // The cache folder frees: the next look keeps the capture there.
            QVERIFY(QFile::remove(cachePlace()));
            keeper.retry();
        }
        QTRY_COMPARE_WITH_TIMEOUT(saved.size(), 1, 10000);
        QCOMPARE(saved.first().first().toString(), held);
        QCOMPARE(document->filePath(), held);
        QCOMPARE(history.count(), shown);
        QCOMPARE(history.savedCount(), shown - 1);
        notice = DocumentShell::windowTitled(QStringLiteral("Capture not saved"));
        QVERIFY(notice && notice->isVisible());
        const QString message = notice->property("message").toString();
        QVERIFY2(message.contains(QStringLiteral("The folder \u201c%1\u201d does not exist").arg(blocker)), qPrintable(message));
        QVERIFY2(message.contains(refusal.arg(recoveryFolder())), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("kept in \u201c%1\u201d").arg(cachePlace())), qPrintable(message));

        // Its folder works again: it is saved there.
        QVERIFY(QFile::remove(blocker));
        looked.clear();
        keeper.retry();
        QVERIFY(looked.wait(10000));
        QCOMPARE(document->filePath(), intended);
        QVERIFY(QFileInfo::exists(intended));
        QVERIFY(!QFileInfo::exists(held));
        QCOMPARE(history.savedCount(), history.count());
        QCOMPARE(QDir(cachePlace()).entryList(QDir::Files), QStringList());
        QCOMPARE(keeper.finish(), 0);
    }

    // A capture no place can take is lost only when the program quits, and said to be.
    void aCaptureWrittenNowhereIsCountedAtQuit()
    {
        QVERIFY(spoilRecoveryFolder(QStringLiteral("a file")));
        QVERIFY(QDir().mkpath(QFileInfo(cachePlace()).absolutePath()));
        QVERIFY(writeFile(cachePlace()));
        QVERIFY(writeFile(runtimePlace()));
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SaveRecovery keeper(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
        const QString blocker = shell.folder.filePath(QStringLiteral("blocked"));
        QVERIFY(writeFile(blocker));
        Document* document = shell.dirtyDocument(QStringLiteral("shot"));
        document->setFilePath(blocker + QStringLiteral("/shot.kescapture"));
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        document->saveAsync(QString());
        QVERIFY(completed.wait(10000));
        keeper.beginSessionEnd();
        QCOMPARE(keeper.finish(), 1);
    }

    void anEarlierRunsEditIsToldWhereItWent_data()
    {
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QString>("told");
        QTest::newRow("an edit beside its original")
            << QStringList{"picture"}
            << "A capture that an earlier run could not save over \u201cpicture.kescapture\u201d is now saved beside "
               "it in \u201c%1\u201d, as \u201cpicture (2).kescapture\u201d.";
        QTest::newRow("a new capture") << QStringList{"new"}
                                       << "A capture that an earlier run could not save is now saved in \u201c%1\u201d.";
        QTest::newRow("an edit among others")
            << QStringList{"new", "picture"}
            << "2 captures that an earlier run could not save are now saved in \u201c%1\u201d. Those whose name was "
               "taken there are saved beside the file of their name, as \u201cpicture (2).kescapture\u201d is.";
    }

    // What an earlier run kept is saved at the start, and the notice says where; an edit whose original
    // is in its place is said to be saved beside it, under its new name.
    void anEarlierRunsEditIsToldWhereItWent()
    {
        QFETCH(QStringList, kept);
        QFETCH(QString, told);
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SettingsManager::instance()->setSaveDirectory(shell.folder.path());
        const QString original = shell.savedFile(QStringLiteral("picture"));
        QVERIFY(QDir().mkpath(recoveryFolder()));
        for (const QString& name : kept) {
            const QString held = recoveryFolder() + QLatin1Char('/') + name + QStringLiteral(".kescapture");
            QVERIFY(QFile::copy(original, held));
            QFile note(held + QStringLiteral(".target"));
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write(shell.folder.filePath(name + QStringLiteral(".kescapture")).toUtf8());
        }
        SaveRecovery keeper(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
        QSignalSpy looked(&keeper, &SaveRecovery::passFinished);
        keeper.offerKept();
        QVERIFY(looked.wait(10000));
        QWindow* notice = DocumentShell::windowTitled(QStringLiteral("Captures saved"));
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->property("message").toString(), told.arg(shell.folder.path()));
        QVERIFY(QFileInfo::exists(original));
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
    }

private:
    QTemporaryDir m_root;
    bool m_mounted = false;
};

QTEST_MAIN(TestSaveRecovery)
#include "tst_saverecovery.moc"
