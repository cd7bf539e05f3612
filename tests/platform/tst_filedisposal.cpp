/*
 * Checks what FileDisposal::moveToTrash() does to the files, which paths it returns as failed and
 * when it writes an error text. Before each test, init() makes a new temporary folder with "files"
 * for the captures and "data" for the Trash, and points XDG_DATA_HOME at the latter. Two tests
 * redirect that variable, one to a folder that does not exist yet and one to a path that cannot be
 * created. The results are checked on disk as well, because a reported success alone does not show
 * where a file went.
 */
#include "filedisposal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Compared word for word, so a change to the message has to be made here too.
const QString kTrashError = QStringLiteral("Could not move to Trash. The file may be on a volume without a Trash.");

bool writeFile(const QString& path)
{
    QFile file(path);
    // "capture" is 7 bytes long; a short write or an error, which gives -1, counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write("capture") == 7;
}

}

// Files go to the freedesktop Trash of a private data folder on the same volume as the files.
class TestFileDisposal : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's folder with its Trash, so each test
        // starts with an empty one.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("files")));
        useDataHome(QStringLiteral("data"));
        QVERIFY(QDir(m_root->path()).mkpath(QStringLiteral("data")));
    }

    void movesToTheTrash()
    {
        const QStringList paths = {file(QStringLiteral("one.kescapture")), file(QStringLiteral("two.png"))};
        for (const QString& path : paths)
            QVERIFY(writeFile(path));
        // Filled in beforehand to show that success leaves the caller's text alone and does not
        // clear it.
        QString error = QStringLiteral("untouched");
        QCOMPARE(FileDisposal::moveToTrash(paths, &error), QStringList());
        QCOMPARE(error, QStringLiteral("untouched"));
        for (const QString& name : {QStringLiteral("one.kescapture"), QStringLiteral("two.png")}) {
            QVERIFY(!QFile::exists(file(name)));
            QVERIFY2(QFile::exists(trashFile(name)), qPrintable(trashFile(name)));
            // A trashed file has two parts: the file itself in Trash/files and a record of the
            // same name plus ".trashinfo" in Trash/info.
            QVERIFY(QFile::exists(m_root->filePath(QStringLiteral("data/Trash/info/")) + name + QStringLiteral(".trashinfo")));
        }
    }

    // Qt would otherwise trash into the current folder and still report success.
    void createsAMissingDataFolder()
    {
        // Neither "fresh" nor "share" exists, so two levels have to be created.
        useDataHome(QStringLiteral("fresh/share"));
        QVERIFY(writeFile(file(QStringLiteral("shot.png"))));
        const QString previous = QDir::currentPath();
        // With "files" as the current folder, a Trash put in the wrong place would appear there as
        // ".local", which the last check looks for.
        QVERIFY(QDir::setCurrent(m_root->filePath(QStringLiteral("files"))));
        const QStringList failed = FileDisposal::moveToTrash({file(QStringLiteral("shot.png"))}, nullptr);
        // Goes back before the checks, since a failing one returns at once and would leave the
        // process in a folder that is about to be deleted.
        QDir::setCurrent(previous);
        QCOMPARE(failed, QStringList());
        QVERIFY(QFile::exists(m_root->filePath(QStringLiteral("fresh/share/Trash/files/shot.png"))));
        QVERIFY(!QDir(m_root->filePath(QStringLiteral("files/.local"))).exists());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("errorBefore");
        QTest::addColumn<bool>("withError");
        QTest::addColumn<QString>("errorAfter");
        // Two paths fail in this test, yet the text must equal one copy of the message.
        QTest::newRow("empty error gets the message once") << QString() << true << kTrashError;
        QTest::newRow("existing error stays") << QStringLiteral("earlier") << true << QStringLiteral("earlier");
        // A null pointer is passed here, so the local string has to stay empty and the call must
        // cope without it.
        QTest::newRow("no error text") << QString() << false << QString();
    }

    // The good path is moved whatever fails around it, and the failures come back in order.
    void failures()
    {
        QFETCH(QString, errorBefore);
        QFETCH(bool, withError);
        QFETCH(QString, errorAfter);
        QVERIFY(writeFile(file(QStringLiteral("good.png"))));
        const QStringList paths = {file(QStringLiteral("missing-a.png")), file(QStringLiteral("good.png")),
                                   file(QStringLiteral("missing-b.png"))};
        QString error = errorBefore;
        const QStringList failed = FileDisposal::moveToTrash(paths, withError ? &error : nullptr);
        // The missing files surround the good one: positions 0 and 2 come back in that order, and
        // position 1 is moved.
        QCOMPARE(failed, QStringList({paths.at(0), paths.at(2)}));
        QCOMPARE(error, errorAfter);
        QVERIFY(QFile::exists(trashFile(QStringLiteral("good.png"))));
    }

    void noTrashAtAll()
    {
        // The data folder cannot be made: a plain file stands in its place.
        QVERIFY(writeFile(m_root->filePath(QStringLiteral("blocked"))));
        // "blocked" is a file, so no folder can be made beneath it, whatever the rights of the
        // user running the test.
        useDataHome(QStringLiteral("blocked/share"));
        QVERIFY(writeFile(file(QStringLiteral("kept.png"))));
        QString error;
        QCOMPARE(FileDisposal::moveToTrash({file(QStringLiteral("kept.png"))}, &error), QStringList{file(QStringLiteral("kept.png"))});
        QCOMPARE(error, kTrashError);
        // With no Trash to go to, the file must stay where it is and must not be deleted.
        QVERIFY(QFile::exists(file(QStringLiteral("kept.png"))));
    }

    void nothingToMove()
    {
        QString error = QStringLiteral("untouched");
        QCOMPARE(FileDisposal::moveToTrash({}, &error), QStringList());
        QCOMPARE(error, QStringLiteral("untouched"));
    }

private:
    void useDataHome(const QString& relative)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root->filePath(relative)));
    }

    QString file(const QString& name) const { return m_root->filePath(QStringLiteral("files/") + name); }
    // Tied to the "data" folder that init() sets up; it does not follow a later useDataHome(), so
    // tests that redirect it spell out their own path.
    QString trashFile(const QString& name) const { return m_root->filePath(QStringLiteral("data/Trash/files/") + name); }

    std::unique_ptr<QTemporaryDir> m_root;
};

QTEST_GUILESS_MAIN(TestFileDisposal)
#include "tst_filedisposal.moc"
