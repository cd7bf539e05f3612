#include "capturehistorymodel.h"
#include "documentshelltestsupport.h"
#include "saverecovery.h"
#include "settingsmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

// The keeping of captures whose folder refuses them, with real documents offscreen. The folder is
// refused by a file standing where it should be, which stops root as well as anyone else.
class TestSaveRecovery : public QObject
{
    Q_OBJECT

private:
    QString recoveryFolder() const { return m_root.filePath(QStringLiteral("data/orvendale/kestrelio/recovery")); }

private slots:
    void initTestCase() { QVERIFY(useDocumentTestFolders(m_root)); }

    void aRefusedCaptureIsKept_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("folder works again") << false;
        QTest::newRow("card deleted") << true;
    }

    // The capture is told to the user, kept, and shown as not saved; it goes to its folder once that can
    // be made, or to the trash when its card is deleted meanwhile.
    void aRefusedCaptureIsKept()
    {
        QFETCH(bool, deleted);
        DocumentShell shell;
        CaptureHistoryModel history(SettingsManager::instance());
        SaveRecovery recovery(&shell.documents, shell.shell.manager.get(), &history, SettingsManager::instance());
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
            recovery.retry();
            QCOMPARE(document->filePath(), intended);
            QVERIFY(QFileInfo::exists(intended));
            QVERIFY(!QFileInfo::exists(held));
            QCOMPARE(history.savedCount(), history.count());
        }
        QCOMPARE(QDir(recoveryFolder()).entryList(QDir::Files), QStringList());
    }

private:
    QTemporaryDir m_root;
};

QTEST_MAIN(TestSaveRecovery)
#include "tst_saverecovery.moc"
