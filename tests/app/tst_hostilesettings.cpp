#include "guistallprobe.h"
#include "programrun.h"
#include "x11queries.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QImage>
#include <QSysInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <zlib.h>

namespace {

void appendChunk(QByteArray* png, const char* type, const QByteArray& data)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const QByteArray typed = QByteArray(type, 4) + data;
    *png += bigEndian(quint32(data.size())) + typed
            + bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// A PNG of side x side transparent pixels, deflated a row at a time: the test never holds the pixels.
QByteArray blankPng(int side)
{
    QByteArray header(13, '\0');
    for (int shift = 0; shift < 4; ++shift) {
        header[3 - shift] = char(side >> (8 * shift));
        header[7 - shift] = char(side >> (8 * shift));
    }
    header[8] = 8;
    header[9] = 6;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray row(1 + 4 * side, '\0');
    QByteArray deflated;
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (int y = 0; y <= side; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = y < side ? uInt(row.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, y < side ? Z_NO_FLUSH : Z_FINISH);
            deflated += out.left(out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(&png, "IHDR", header);
    appendChunk(&png, "IDAT", deflated);
    appendChunk(&png, "IEND", {});
    return png;
}

// The image as Qt's INI text writes a stored QImage: its variant's stream form, every byte escaped. The
// stream's head is taken from Qt's own form of a small image.
QByteArray variantImageValue(const QByteArray& png)
{
    QByteArray small;
    QDataStream stream(&small, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << QVariant(QImage(1, 1, QImage::Format_ARGB32));
    const QByteArray bytes = small.left(small.indexOf("\x89PNG")) + png;
    QByteArray value = "@Variant(";
    for (const char byte : bytes)
        value += "\\x" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
    return value + ")";
}

// The milliseconds from the program's start until a window of that title is listed; -1 after 30 s.
qint64 shownAfter(ProgramRun& program, const QString& title)
{
    QDeadlineTimer deadline(ProgramRun::kWindowTimeoutMs);
    while (!deadline.hasExpired() && program.process().state() != QProcess::NotRunning) {
        if (X11TestSupport::windowTitles().contains(title))
            return program.elapsedMs();
        program.output();
        QTest::qWait(20);
    }
    return -1;
}

// The zero device: a node of its own in the test's folder where the test may make one, so that a program
// that wrote through the link could replace no more than that; else /dev/zero, which the test cannot replace.
QString zeroDevice(const ProgramRun& program)
{
    const QString own = program.path(QStringLiteral("home/zero"));
    if (::mknod(QFile::encodeName(own).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
        return own;
    return QStringLiteral("/dev/zero");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// The real program started on a settings file it does not fully know: what it does not read costs it
// nothing at start and stays in the file as it was through its write-backs.
class TestHostileSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(runOn(QByteArray(), &m_baselineStallMs), qPrintable(m_failure));
        ProgramRun program;
        program.start();
        m_baselineSplashMs = shownAfter(program, QStringLiteral("Kestrelio"));
        QVERIFY2(m_baselineSplashMs >= 0, qPrintable(program.failureReport()));
    }

    // A settings file that is not a regular file, in place or linked in: the program moves it aside
    // unread, starts on its defaults as fast as on no file at all, and tells the user once.
    void startsWhenTheSettingsFileIsNotAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("linked");
        QTest::newRow("FIFO") << "fifo" << false;
        QTest::newRow("linked FIFO") << "fifo" << true;
        QTest::newRow("linked folder") << "folder" << true;
        QTest::newRow("linked zero device") << "zero" << true;
        QTest::newRow("link into a missing folder") << "missing" << true;
    }

    void startsWhenTheSettingsFileIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, linked);
        ProgramRun program;
        const QString settings = program.settingsFile();
        QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
        QString target = linked ? program.path(QStringLiteral("home/elsewhere")) : settings;
        if (kind == QLatin1String("fifo"))
            QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(target));
        else if (kind == QLatin1String("missing"))
            target = program.path(QStringLiteral("home/missing/kestrelio.conf"));
        else
            target = zeroDevice(program);
        if (linked)
            QVERIFY(QFile::link(target, settings));

        program.start();
        const qint64 splash = shownAfter(program, QStringLiteral("Kestrelio"));
        QVERIFY2(splash >= 0, qPrintable(program.failureReport()));
        QVERIFY2(splash < m_baselineSplashMs + 1000,
                 qPrintable(QStringLiteral("the splash showed after %1 ms against %2 ms on no settings file")
                                .arg(splash)
                                .arg(m_baselineSplashMs)));
        QVERIFY2(shownAfter(program, QStringLiteral("Settings Reset")) >= 0, qPrintable(program.failureReport()));

        const QFileInfoList aside = QDir(QFileInfo(settings).path())
                                        .entryInfoList({QStringLiteral("kestrelio.conf.not-a-file-*")},
                                                       QDir::AllEntries | QDir::System | QDir::Hidden);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(aside.first().isSymLink(), linked);
        program.process().terminate();
        QVERIFY2(program.waitForExit(), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitCode(), 0);
        // The defaults were written to a file of the program's own, once, and not through the link.
        QVERIFY(QFileInfo(settings).isFile() && !QFileInfo(settings).isSymLink());
        QVERIFY(program.output().count(QStringLiteral("Settings file is not a regular file")) == 1);
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir(target).isEmpty());
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(QFileInfo(target).path()));
    }

    // A settings lock that is no regular file or that nothing holds, and a settings file far larger than any
    // the program writes: none delays the start, and the user is told of what was moved aside.
    void startsPromptlyWhateverTheLockAndSize_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("aside");
        QTest::newRow("FIFO lock") << "fifo" << "Settings File" << "kestrelio.conf.lock.not-a-file-*";
        QTest::newRow("folder lock") << "folder" << "Settings File" << "kestrelio.conf.lock.not-a-file-*";
        QTest::newRow("junk lock") << "junk" << QString() << QString();
        QTest::newRow("lock naming a live process") << "live" << QString() << QString();
        QTest::newRow("200 MB settings file") << "huge" << "Settings Reset" << "kestrelio.conf.damaged-*";
    }

    void startsPromptlyWhateverTheLockAndSize()
    {
        QFETCH(QString, state);
        QFETCH(QString, notice);
        QFETCH(QString, aside);
        ProgramRun program;
        program.seed({{QStringLiteral("legal/accepted"), true}});
        const QString lock = program.settingsFile() + QStringLiteral(".lock");
        QVERIFY(prepareState(program, state));

        program.start();
        const qint64 splash = shownAfter(program, QStringLiteral("Kestrelio"));
        QVERIFY2(splash >= 0, qPrintable(program.failureReport()));
        QVERIFY2(splash < m_baselineSplashMs + kSlackMs,
                 qPrintable(QStringLiteral("the splash showed after %1 ms against %2 ms on no settings file")
                                .arg(splash)
                                .arg(m_baselineSplashMs)));
        if (!notice.isEmpty())
            QVERIFY2(shownAfter(program, notice) >= 0, qPrintable(program.failureReport()));
        const qint64 peak = program.peakResidentBytes();
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));
        program.process().terminate();
        QVERIFY2(program.waitForExit(), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);

        const QDir folder = QFileInfo(program.settingsFile()).dir();
        if (!aside.isEmpty())
            QCOMPARE(folder.entryList({aside}, QDir::AllEntries | QDir::System | QDir::Hidden).size(), 1);
        QVERIFY(!QFileInfo::exists(lock));
        QVERIFY(QFileInfo(program.settingsFile()).isFile());
        QVERIFY(QFileInfo(program.settingsFile()).size() < 64 * 1024);
    }

    // Start-up waits for a settings lock this test holds as a running program does, and never removes it; a
    // request to quit meanwhile ends the program.
    void quitsWhenAskedWhileWaitingForAHeldLock()
    {
        ProgramRun program;
        QVERIFY(QDir().mkpath(QFileInfo(program.settingsFile()).path()));
        const QString lock = program.settingsFile() + QStringLiteral(".lock");
        QFile held(lock);
        QVERIFY(held.open(QIODevice::WriteOnly) && held.write(holderText()) > 0 && held.flush());
        struct flock range = {};
        range.l_type = F_WRLCK;
        range.l_whence = SEEK_SET;
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        QCOMPARE(::fcntl(held.handle(), F_SETLK, &range), 0);

        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("waiting for it")), qPrintable(program.failureReport()));
        QTest::qWait(1000);
        QCOMPARE(program.process().state(), QProcess::Running);
        QVERIFY(QFileInfo::exists(lock));
        QElapsedTimer sinceSignal;
        sinceSignal.start();
        program.process().terminate();
        QVERIFY2(program.waitForExit(5000), qPrintable(program.failureReport()));
        QVERIFY2(sinceSignal.elapsed() < 2000, qPrintable(QString::number(sinceSignal.elapsed())));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(program.output().contains(QStringLiteral("Asked to quit while starting")), qPrintable(program.failureReport()));
        QVERIFY(QFileInfo::exists(lock));
    }

    void startsOnAForeignSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("foreign");
        QByteArray deep = "[" + QByteArray("level/").repeated(40) + "leaf]\n";
        for (int index = 0; index < 100000; ++index)
            deep += "key" + QByteArray::number(index) + "=1\n";
        QTest::newRow("deep group of 100,000 keys") << deep;
        QTest::newRow("16000 x 16000 image in variant encoding")
            << "[cache]\nthumbnail=" + variantImageValue(blankPng(16000)) + "\n";
    }

    void startsOnAForeignSettingsFile()
    {
        QFETCH(QByteArray, foreign);
        const qint64 stall = GuiStallProbe::shorterStall([&](qint64* measured) { return runOn(foreign, measured); },
                                                         m_baselineStallMs + kSlackMs);
        QVERIFY2(stall >= 0, qPrintable(m_failure));
        QVERIFY2(stall < m_baselineStallMs + kSlackMs,
                 qPrintable(QStringLiteral("GUI thread stood still for %1 ms against %2 ms on a file of its own")
                                .arg(stall)
                                .arg(m_baselineStallMs)));
    }

private:
    // How much longer than on a file of its own the program's GUI thread may stand still at start.
    static constexpr qint64 kSlackMs = 1000;
    // A lock file's text as Qt writes it, naming this test's process.
    static QByteArray holderText()
    {
        return QByteArray::number(QCoreApplication::applicationPid()) + "\n" + QCoreApplication::applicationName().toUtf8()
             + "\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    }

    // Puts the settings lock or file of the run in the named state.
    static bool prepareState(const ProgramRun& program, const QString& state)
    {
        const QString settings = program.settingsFile();
        const QString lock = settings + QStringLiteral(".lock");
        if (!QDir().mkpath(QFileInfo(settings).path()))
            return false;
        if (state == QLatin1String("fifo"))
            return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0;
        if (state == QLatin1String("folder"))
            return QDir().mkpath(lock + QStringLiteral("/inside"));
        QFile file(state == QLatin1String("huge") ? settings : lock);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        if (state == QLatin1String("junk"))
            return file.write("junk") == 4;
        if (state == QLatin1String("live"))
            return file.write(holderText()) > 0;
        // Sparse: the program never reads it.
        return state == QLatin1String("huge") && file.resize(200 * 1024 * 1024);
    }

    // Starts the program on its own settings with the foreign text appended, probes its GUI thread while
    // start-up settles, and checks its memory and the file after it ends.
    bool runOn(const QByteArray& foreign, qint64* stall)
    {
        m_failure.clear();
        ProgramRun program;
        program.seedReturningUser();
        {
            QFile settings(program.settingsFile());
            if (!settings.open(QIODevice::Append) || settings.write(foreign) != foreign.size())
                return fail(QStringLiteral("could not write the settings file"));
        }
        const qint64 before = fileBytes(program.settingsFile()).size();

        program.start();
        if (!program.waitForOutput(QStringLiteral("Primary instance started")))
            return fail(program.output());
        // Start-up goes on from here on the GUI thread: the tray, the hotkeys, the first write-back.
        const QString socket = program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
        const QDeadlineTimer settled(8000);
        while (!settled.hasExpired()) {
            GuiStallProbe::send(socket);
            program.process().waitForReadyRead(100);
        }
        if (program.process().state() != QProcess::Running)
            return fail(program.output());
        *stall = GuiStallProbe::longestStallMs(program.output());
        if (*stall < 0)
            return fail(QStringLiteral("no stall probe reached the GUI thread"));
        const qint64 peak = program.peakResidentBytes();
        if (peak <= 0 || peak >= (qint64(1) << 30))
            return fail(QStringLiteral("peak resident memory %1 bytes").arg(peak));

        program.process().terminate();
        if (!program.waitForExit())
            return fail(QStringLiteral("the program did not end"));
        const QByteArray after = fileBytes(program.settingsFile());
        if (!after.contains(foreign.trimmed()))
            return fail(QStringLiteral("the foreign text is gone from the file"));
        if (after.size() >= before + 4096)
            return fail(QStringLiteral("the file grew from %1 to %2 bytes").arg(before).arg(after.size()));
        if (!after.contains("accepted=true"))
            return fail(QStringLiteral("the program's own setting is gone from the file"));
        return true;
    }

    bool fail(const QString& why)
    {
        m_failure = why;
        return false;
    }

    qint64 m_baselineStallMs = -1;
    qint64 m_baselineSplashMs = -1;
    QString m_failure;
};

QTEST_MAIN(TestHostileSettings)
#include "tst_hostilesettings.moc"
