#include "settingsfileformat.h"
#include "settingsmanager.h"
#include "tempconfigmain.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSysInfo>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// One group nested deep, holding many keys: Qt's INI writer repeats the whole path in every key.
QByteArray deepGroup(int keys)
{
    QByteArray group = "[" + QByteArray("level/").repeated(40) + "leaf]\n";
    for (int index = 0; index < keys; ++index)
        group += "key" + QByteArray::number(index) + "=1\n";
    return group;
}

// A value in Qt's variant encoding, far longer than any setting.
QByteArray encodedVariant(qsizetype size)
{
    return "@Variant(\\0\\0\\0\\x45" + QByteArray(size, 'A') + ")";
}

}

// The settings file as the program reads and writes it: Qt decodes only the settings the program keeps,
// and everything else in the file stays on disk as it was, through every write-back.
class TestSettingsFileFormat : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // What the program does not read is neither decoded nor visible in the store, and a write of a setting
    // leaves it in the file byte for byte, at about the size it was.
    void foreignContentStaysAsItWas_data()
    {
        QTest::addColumn<QByteArray>("foreign");
        QTest::newRow("deep group of 100,000 keys") << deepGroup(100000);
        QTest::newRow("image in variant encoding") << "[cache]\nthumbnail=" + encodedVariant(400000) + "\n";
        QTest::newRow("oversized value of a known setting") << "[capture]\ndelaySeconds=" + encodedVariant(4000) + "\n";
        QTest::newRow("key two levels below its group") << QByteArray("[capture]\nwindow\\geometry\\x=10\n");
        QTest::newRow("top-level keys and comments") << QByteArray("; written by hand\n[General]\nfoo=bar\n");
        QTest::newRow("continued line") << QByteArray("[editor]\nnote=first \\\nsecond\n");
    }

    void foreignContentStaysAsItWas()
    {
        QFETCH(QByteArray, foreign);
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
        QVERIFY(writeBytes(path, "[appearance]\nthemeMode=dark\n" + foreign));

        QElapsedTimer timer;
        timer.start();
        {
            QSettings store(path, SettingsFileFormat::format());
            QCOMPARE(store.value(QStringLiteral("appearance/themeMode")).toString(), QStringLiteral("dark"));
            QCOMPARE(store.allKeys(), QStringList{QStringLiteral("appearance/themeMode")});
            store.setValue(QStringLiteral("editor/snapToEdges"), true);
            store.sync();
            QCOMPARE(store.status(), QSettings::NoError);
        }
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));

        const QByteArray written = fileBytes(path);
        QVERIFY(written.contains(foreign.trimmed()));
        QVERIFY2(written.size() < foreign.size() + 200, qPrintable(QString::number(written.size())));
        QSettings reread(path, SettingsFileFormat::format());
        QCOMPARE(reread.value(QStringLiteral("editor/snapToEdges")), QVariant(QStringLiteral("true")));
        QCOMPARE(reread.value(QStringLiteral("appearance/themeMode")).toString(), QStringLiteral("dark"));
    }

    // A setting the program writes replaces a line it had left alone for that setting: the file names it once.
    void writtenSettingReplacesItsKeptLine()
    {
        const QString path = m_dir.filePath(QStringLiteral("replaced.conf"));
        QVERIFY(writeBytes(path, "[capture]\ndelaySeconds=" + encodedVariant(4000) + "\n"));
        {
            QSettings store(path, SettingsFileFormat::format());
            QVERIFY(!store.contains(QStringLiteral("capture/delaySeconds")));
            store.setValue(QStringLiteral("capture/delaySeconds"), 12);
        }
        const QByteArray written = fileBytes(path);
        QCOMPARE(written.count("delaySeconds"), 1);
        QVERIFY(!written.contains("@Variant"));
        QCOMPARE(QSettings(path, SettingsFileFormat::format()).value(QStringLiteral("capture/delaySeconds")).toInt(), 12);
    }

    // The program's settings are Qt's INI text both ways: what Qt wrote reads back the same, and what the
    // store writes Qt reads the same.
    void settingsAreQtsIniText_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("bool") << "editor/snapToEdges" << QVariant(false);
        QTest::newRow("int") << "capture/delaySeconds" << QVariant(12);
        QTest::newRow("double") << "capture/rollingWindowDuration" << QVariant(2.5);
        QTest::newRow("text with quotes, commas and accents")
            << "capture/saveDirectory" << QVariant(QStringLiteral("/home/\"Zoë\", pictures;\tand more"));
        QTest::newRow("suppressed toast") << "toasts/suppressed/maxArtboardSize" << QVariant(true);
        QTest::newRow("list") << "colors/history" << QVariant(QStringList{QStringLiteral("#112233"), QStringLiteral("#445566")});
        QTest::newRow("date") << "updates/lastCheckTime"
                              << QVariant(QDateTime(QDate(2026, 12, 28), QTime(23, 5, 7), Qt::UTC));
    }

    void settingsAreQtsIniText()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QString byQt = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-qt.conf"));
        QSettings(byQt, QSettings::IniFormat).setValue(key, value);
        QCOMPARE(QSettings(byQt, SettingsFileFormat::format()).value(key), value);

        const QString byStore = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("-store.conf"));
        QSettings(byStore, SettingsFileFormat::format()).setValue(key, value);
        QCOMPARE(QSettings(byStore, QSettings::IniFormat).value(key), value);
    }

    // The settings manager reads its own file in this format: a value it cannot take reads as the default.
    void settingsManagerLeavesWhatItCannotRead()
    {
        const QString path = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/orvendale/kestrelio.conf");
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        const QByteArray foreign = "[capture]\ndelaySeconds=" + encodedVariant(4000) + "\n" + deepGroup(1000);
        QVERIFY(writeBytes(path, foreign));
        SettingsManager settings;
        QCOMPARE(settings.captureDelaySeconds(), 5);
        settings.setAccentColor(QStringLiteral("#112233"));
        settings.saveSettings();
        const QByteArray written = fileBytes(path);
        QVERIFY(written.contains(foreign.trimmed()));
        QVERIFY(written.contains("accentColor=#112233"));
    }

    // The store opened on each state of its file and lock that could block it, write outside its folder or
    // read without bound: it opens at once unless a running program holds the lock, writes a regular file of
    // its own in its folder, and tells the user once what it moved aside.
    void theStoreOpensOnWhatItFinds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("aside");
        QTest::addColumn<bool>("told");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("waits");
        QTest::newRow("link to nothing") << "dangling" << "" << "kestrelio.conf.not-a-file-*" << true << true << false;
        QTest::newRow("link to a file outside") << "outside" << "" << "kestrelio.conf.link-*" << true << false << false;
        QTest::newRow("larger than the limit") << "oversized" << "" << "kestrelio.conf.damaged-*" << true << true << false;
        QTest::newRow("FIFO lock") << "" << "fifo" << "kestrelio.conf.lock.not-a-file-*" << true << false << false;
        QTest::newRow("folder lock") << "" << "folder" << "kestrelio.conf.lock.not-a-file-*" << true << false << false;
        QTest::newRow("link as the lock") << "" << "link" << "kestrelio.conf.lock.not-a-file-*" << true << false << false;
        QTest::newRow("junk lock") << "" << "junk" << "" << false << false << false;
        // Names this live process, but nothing holds it: a lock that can be taken is stale.
        QTest::newRow("lock naming a live process") << "" << "live" << "" << false << false << false;
        QTest::newRow("lock of an ended process") << "" << "ended" << "" << false << false << false;
        // Held by a running program, which lets it go after a while: waited for, never removed.
        QTest::newRow("lock a running program holds") << "" << "held" << "" << false << false << true;
        QTest::newRow("nothing there") << "" << "" << "" << false << false << false;
    }

    void theStoreOpensOnWhatItFinds()
    {
        QFETCH(QString, file);
        QFETCH(QString, lock);
        QFETCH(QString, aside);
        QFETCH(bool, told);
        QFETCH(bool, reset);
        QFETCH(bool, waits);
        const QString path = SettingsFileFormat::storePath();
        const QDir folder = QFileInfo(path).dir();
        QVERIFY(QDir(folder.path()).removeRecursively() && folder.mkpath(QStringLiteral(".")));
        const QString outside = m_dir.filePath(QStringLiteral("outside/kestrelio.conf"));
        QVERIFY(QDir(QFileInfo(outside).path()).removeRecursively() && QDir().mkpath(QFileInfo(outside).path()));
        const QByteArray outsideText = "[appearance]\nthemeMode=dark\n";
        if (file == QLatin1String("dangling")) {
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("missing/kestrelio.conf")), path));
        } else if (file == QLatin1String("outside")) {
            QVERIFY(writeBytes(outside, outsideText));
            QVERIFY(QFile::link(outside, path));
        } else if (file == QLatin1String("oversized")) {
            QFile huge(path);
            QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(SettingsFileFormat::MaxFileBytes + 1));
        }
        const QString lockPath = path + QStringLiteral(".lock");
        if (lock == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(lockPath).constData(), 0600), 0);
        else if (lock == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(lockPath));
        else if (lock == QLatin1String("link"))
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("missing.lock")), lockPath));
        else if (lock == QLatin1String("junk"))
            QVERIFY(writeBytes(lockPath, "junk"));
        else if (lock == QLatin1String("live"))
            QVERIFY(writeBytes(lockPath, lockOf(QCoreApplication::applicationPid())));
        else if (lock == QLatin1String("ended"))
            QVERIFY(writeBytes(lockPath, lockOf(endedProcess())));
        const pid_t holder = lock == QLatin1String("held") ? holdLock(lockPath) : 0;
        QVERIFY(holder >= 0);

        QElapsedTimer timer;
        timer.start();
        {
            const std::unique_ptr<QSettings> store(SettingsFileFormat::openStore());
            QCOMPARE(QFileInfo(store->fileName()).absoluteFilePath(), QFileInfo(path).absoluteFilePath());
            QCOMPARE(store->value(QStringLiteral("appearance/themeMode")).toString(),
                     file == QLatin1String("outside") ? QStringLiteral("dark") : QString());
            store->setValue(QStringLiteral("editor/snapToEdges"), false);
            store->sync();
            QCOMPARE(store->status(), QSettings::NoError);
        }
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(waits ? elapsed >= kHoldMs : elapsed < 1000, qPrintable(QString::number(elapsed)));
        if (holder > 0) {
            int status = 0;
            QCOMPARE(::waitpid(holder, &status, 0), holder);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the held lock was removed or replaced");
        }

        const SettingsFileFormat::Notice notice = SettingsFileFormat::takeNotice();
        QCOMPARE(!notice.text.isEmpty(), told);
        QCOMPARE(notice.reset, reset);
        QVERIFY(SettingsFileFormat::takeNotice().text.isEmpty());
        const QStringList moved = aside.isEmpty() ? QStringList()
                                                  : folder.entryList({aside}, QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(moved.size(), aside.isEmpty() ? 0 : 1);
        // The store wrote a regular file of its own, in its folder, and nothing outside.
        const QFileInfo written(path);
        QVERIFY(written.isFile() && !written.isSymLink());
        QVERIFY(fileBytes(path).contains("snapToEdges=false"));
        QCOMPARE(!fileBytes(path).contains("themeMode=dark"), file != QLatin1String("outside"));
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(fileBytes(outside), file == QLatin1String("outside") ? outsideText : QByteArray());
        QVERIFY(!QFileInfo::exists(lockPath));
    }

private:
    static constexpr int kHoldMs = 800;

    // A child that holds the lock at the path as Qt's lock file does, with its native locks, for kHoldMs, and
    // then lets it go as Qt does, removing it. It ends with status 0 when the lock it removes is still its
    // own; -1 when it could not be started.
    static pid_t holdLock(const QString& lockPath)
    {
        const QByteArray native = QFile::encodeName(lockPath);
        // Made before the fork: the child only makes system calls.
        const QByteArray contents = lockOf(QCoreApplication::applicationPid());
        int ready[2];
        if (::pipe(ready) != 0)
            return -1;
        const pid_t child = ::fork();
        if (child == 0) {
            const int descriptor = ::open(native.constData(), O_RDWR | O_CREAT | O_EXCL, 0644);
            struct flock range = {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            const bool held = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0
                           && ::fcntl(descriptor, F_SETLK, &range) == 0;
            const bool written = held && ::write(descriptor, contents.constData(), size_t(contents.size())) == contents.size();
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "x", 1);
            ::usleep(kHoldMs * 1000);
            struct stat mine = {};
            struct stat named = {};
            const bool same = written && ::fstat(descriptor, &mine) == 0 && ::stat(native.constData(), &named) == 0
                           && mine.st_ino == named.st_ino;
            ::unlink(native.constData());
            ::_exit(same ? 0 : 1);
        }
        ::close(ready[1]);
        char byte = 0;
        const bool started = child > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        return started ? child : -1;
    }

    // A lock file as Qt writes one for the process.
    static QByteArray lockOf(qint64 pid)
    {
        return QByteArray::number(pid) + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"
             + QSysInfo::machineHostName().toUtf8() + "\n";
    }

    // The id of a process that has ended.
    static qint64 endedProcess()
    {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    QTemporaryDir m_dir;
};

KESTRELIO_TEMP_CONFIG_MAIN(TestSettingsFileFormat)
#include "tst_settingsfileformat.moc"
