/*
 * Runs ScratchSpace against cache, runtime and temporary folders that lie inside one private
 * QTemporaryDir. init() makes the three and points the XDG variables and TMPDIR at them, and
 * cleanup() removes them, so each row starts with fresh ones. The tests check where new folders
 * and files land, which place comes next when one is missing, and which entries removeAbandoned()
 * deletes. That sweep depends on the process id in an entry's name, so the rows need the id of a
 * process that has really ended as well as the program's own.
 */
#include "scratchspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Points an environment variable elsewhere (or unsets it, for an empty value) while it lives.
class Variable
{
public:
    // Both old values are read in the initialisers, before the body changes the environment. The
    // name is kept as a bare pointer and must outlive the object; the callers pass literals.
    Variable(const char* name, const QString& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~Variable()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    Q_DISABLE_COPY_MOVE(Variable)
    const char* m_name;
    // Tells a variable that was set to an empty value from one that was unset, which the saved
    // bytes being empty would not.
    bool m_had;
    QByteArray m_previous;
};

// The id of a process that has ended: a child, waited for.
qint64 endedProcess()
{
    // _exit() keeps the child from running the parent's exit handlers. Until waitpid() collects
    // it, the ended child would remain as a zombie whose id still counts as a process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

bool touch(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// For use "frames" in process 421 this gives "kestrelio-frames-421-"; the closing dash keeps it
// from matching a name made by process 4210.
QString own(const QString& use)
{
    return QStringLiteral("kestrelio-%1-%2-").arg(use).arg(QCoreApplication::applicationPid());
}

}

// The program's scratch folders and files lie in the user's cache or runtime folder, named after the process
// that made them, never in the shared temporary folder while either can be had; a start removes those of
// processes that are gone, and nothing else.
class tst_ScratchSpace : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        for (const char* folder : {"cache", "runtime", "tmp"})
            QVERIFY(QDir(m_root.path()).mkpath(QLatin1String(folder)));
        // QStandardPaths checks that the runtime folder is open to its owner alone, mode 0700.
        QFile::setPermissions(path("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_CACHE_HOME", QFile::encodeName(path("cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path("runtime")));
        qputenv("TMPDIR", QFile::encodeName(path("tmp")));
    }

    void cleanup()
    {
        for (const char* folder : {"cache", "runtime", "tmp"})
            QDir(path(QLatin1String(folder))).removeRecursively();
    }

    void foldersGoToTheCacheAndFilesToTheRuntimeFolder()
    {
        // The organisation and application names set in main() are part of this path, so it lies
        // below the cache root, not at it.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QVERIFY(cache.startsWith(path("cache")));
        {
            const std::unique_ptr<QTemporaryDir> folder = ScratchSpace::makeFolder(QStringLiteral("frames"));
            QVERIFY(folder);
            QCOMPARE(QFileInfo(folder->path()).absolutePath(), cache);
            QVERIFY(QFileInfo(folder->path()).fileName().startsWith(own(QStringLiteral("frames"))));
            QCOMPARE(QFileInfo(folder->path()).permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());
        }
        QTemporaryFile file(ScratchSpace::nameTemplate(QStringLiteral("settings"), ScratchSpace::Place::Runtime));
        QVERIFY(file.open());
        QCOMPARE(QFileInfo(file.fileName()).absolutePath(), path("runtime"));
        QVERIFY(QFileInfo(file.fileName()).fileName().startsWith(own(QStringLiteral("settings"))));
        file.close();
        file.remove();
        QCOMPARE(QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // A session without a runtime folder puts its files in the cache folder; only without both do they go to the
    // temporary folder, which the sweep searches too.
    void missingPlacesFallBack()
    {
        {
            const Variable runtime("XDG_RUNTIME_DIR", QString());
            QVERIFY(ScratchSpace::nameTemplate(QStringLiteral("settings"), ScratchSpace::Place::Runtime)
                        .startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QLatin1Char('/')));
            QVERIFY(!ScratchSpace::places().contains(path("runtime")));
        }
        // A cache folder that cannot be made: a file stands where it would be.
        QVERIFY(QDir(path("cache")).removeRecursively());
        // A file in the way blocks making the folder even for root, which a missing write
        // permission would not do.
        QVERIFY(touch(path("cache")));
        {
            const std::unique_ptr<QTemporaryDir> folder = ScratchSpace::makeFolder(QStringLiteral("history"));
            QVERIFY(folder);
            QCOMPARE(QFileInfo(folder->path()).absolutePath(), path("runtime"));
            // With the cache still blocked, this takes the second place away too, leaving the
            // temporary folder.
            const Variable runtime("XDG_RUNTIME_DIR", QString());
            const std::unique_ptr<QTemporaryDir> last = ScratchSpace::makeFolder(QStringLiteral("history"));
            QVERIFY(last);
            QCOMPARE(QFileInfo(last->path()).absolutePath(), path("tmp"));
        }
        // cleanup() clears folders and would pass over this file, and init() could not make the
        // cache folder where it stands.
        QVERIFY(QFile::remove(path("cache")));
    }

    void sweepRemovesWhatGoneProcessesLeft_data()
    {
        QTest::addColumn<QString>("place"); // "cache", "runtime" or "tmp"
        QTest::addColumn<QString>("name"); // %1: a process that has ended, %2: this process
        QTest::addColumn<QString>("kind"); // "folder", "file" or "link"
        QTest::addColumn<bool>("kept");

        QTest::newRow("frames of a gone process") << "cache" << "kestrelio-frames-%1-AbC123" << "folder" << false;
        QTest::newRow("pictures of a gone process") << "cache" << "kestrelio-history-%1-xyz789" << "folder" << false;
        QTest::newRow("settings file of a gone process") << "runtime" << "kestrelio-settings-%1-Qw3rTy" << "file" << false;
        QTest::newRow("left in the temporary folder") << "tmp" << "kestrelio-rehearsal-%1-zzzzzz" << "folder" << false;
        QTest::newRow("this process's own") << "cache" << "kestrelio-frames-%2-AbC123" << "folder" << true;
        QTest::newRow("another program's") << "cache" << "other-frames-%1-AbC123" << "folder" << true;
        QTest::newRow("no process id") << "cache" << "kestrelio-frames-AbC123" << "folder" << true;
        // Here a number follows the use, but ".png" comes after it where a dash would close a
        // process id.
        QTest::newRow("the clipboard's file") << "runtime" << "kestrelio-clipboard-123456.png" << "file" << true;
        // 20250101 stands where a process id would, followed by a dash, yet the file has to stay.
        QTest::newRow("text handed to an editor") << "tmp" << "kestrelio-ocr-20250101-101010.txt" << "file" << true;
        QTest::newRow("a link under such a name") << "runtime" << "kestrelio-history-%1-AbC123" << "link" << true;
        QTest::newRow("Qt's default name") << "tmp" << "kestrelio-AbC123" << "folder" << true;
    }

    void sweepRemovesWhatGoneProcessesLeft()
    {
        QFETCH(QString, place);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, kept);

        const QString folder = place == u"cache" ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : path(place);
        QVERIFY(QDir().mkpath(folder));
        // replace() and not arg(): in a name holding only %2, the first arg() would fill %2 with
        // the ended process's id, and the row would test the wrong thing.
        const QString entry = QDir(folder).filePath(QString(name)
                                                        .replace(QStringLiteral("%1"), QString::number(endedProcess()))
                                                        .replace(QStringLiteral("%2"), QString::number(QCoreApplication::applicationPid())));
        const QString target = path(QStringLiteral("target"));
        QVERIFY(QDir().mkpath(target));
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(entry) && touch(entry + QStringLiteral("/frame.png")));
        else if (kind == u"file")
            QVERIFY(touch(entry));
        else
            QVERIFY(QFile::link(target, entry));

        ScratchSpace::removeAbandoned();
        // exists() follows a link to its target, so isSymLink() is asked as well to count the link
        // itself.
        QCOMPARE(QFileInfo::exists(entry) || QFileInfo(entry).isSymLink(), kept);
        QVERIFY(QFileInfo(target).isDir());
    }

private:
    QString path(const QString& name) const { return m_root.filePath(name); }

    QTemporaryDir m_root;
};

// The names must be set before the tests run, as they make the cache path end in
// orvendale/kestrelio.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    tst_ScratchSpace test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scratchspace.moc"
