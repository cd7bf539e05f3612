#include "annotationfactory.h"
#include "capturemodel.h"
#include "colourwindow.h"
#include "document.h"
#include "documentmanager.h"
#include "guistallprobe.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScopeGuard>

#include <functional>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using X11TestSupport::commandOutput;

bool mount(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("mount"), arguments) == 0;
}

// A small tmpfs mounted at a folder, which it makes first, for the life of a test; unmounted as it goes.
class MountedTmpfs
{
public:
    explicit MountedTmpfs(const QString& folder)
        : m_folder(folder)
        , m_mounted(QDir().mkpath(folder) && mount({"-t", "tmpfs", "-o", "size=32m", "tmpfs", folder}))
    {
    }
    ~MountedTmpfs()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    MountedTmpfs(const MountedTmpfs&) = delete;
    MountedTmpfs& operator=(const MountedTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    bool makeReadOnly() const { return mount({"-o", "remount,ro", m_folder}); }

private:
    QString m_folder;
    bool m_mounted = false;
};

QStringList documentsIn(const QString& folder)
{
    QStringList paths;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.kescapture")}, QDir::Files))
        paths.append(info.absoluteFilePath());
    return paths;
}

// A sound archive that loads as a document of one full-screen frame.
bool opensAsCapture(const QString& path)
{
    if (QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), path}) != 0)
        return false;
    DocumentManager reader(nullptr);
    Document* loaded = reader.loadDocument(path);
    return loaded && loaded->captureModel() && loaded->captureModel()->frameCount() == 1
           && loaded->captureModel()->getCurrentFrameImage().size() == QSize(1920, 1080);
}

// The picture of a kept capture, null when it does not open as one.
QImage capturedPicture(const QString& path)
{
    DocumentManager reader(nullptr);
    Document* loaded = reader.loadDocument(path);
    return loaded && loaded->captureModel() ? loaded->captureModel()->getCurrentFrameImage() : QImage();
}

// How many pixels of the area stray from the colour by more than a screen's rounding would.
int pixelsAwayFrom(const QImage& picture, const QRect& area, const QColor& colour)
{
    const QImage part = picture.copy(area).convertToFormat(QImage::Format_RGB32);
    int away = 0;
    for (int y = 0; y < part.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            away += std::max({std::abs(qRed(line[x]) - colour.red()), std::abs(qGreen(line[x]) - colour.green()),
                              std::abs(qBlue(line[x]) - colour.blue())}) > 24
                        ? 1
                        : 0;
        }
    }
    return away;
}

bool isWindowShown(const QString& title)
{
    return !commandOutput(QStringLiteral("xdotool"),
                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .trimmed()
                .isEmpty();
}

QRect shownWindowGeometry(const QString& title)
{
    const QString id = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                 QStringLiteral("--name"), title})
                           .section(QLatin1Char('\n'), 0, 0);
    return id.isEmpty() ? QRect() : X11TestSupport::xwininfoGeometry(id.toUInt());
}

const QString kKept = QStringLiteral("keeping the document in the recovery folder");
const QString kMoved = QStringLiteral("Kept document saved to: ");
// How long the GUI thread may stand still while kept documents are looked at; and while thousands of them
// arrive in the save folder, whose preview folder lists them again as they come.
constexpr qint64 kStallBoundMs = 200;
constexpr qint64 kArrivingStallBoundMs = 1000;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString socketOf(ProgramRun& program)
{
    return program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
}

// Probes the GUI thread until `done` holds; false when it never does.
bool probeUntil(ProgramRun& program, const std::function<bool()>& done, int timeoutMs = 60000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs || program.process().state() != QProcess::Running)
            return false;
        GuiStallProbe::send(socketOf(program));
        program.process().waitForReadyRead(100);
    }
    return true;
}

// A document an earlier run kept in the recovery folder for a path in the folder.
bool plantKept(const QString& recovery, const QString& name, const QString& folder)
{
    const QString held = recovery + QLatin1Char('/') + name;
    return writeFile(held, "kept") && writeFile(held + QStringLiteral(".target"), (folder + QLatin1Char('/') + name).toUtf8());
}

}

// The real program on Xvfb with openbox, saving into a folder that fails: a small tmpfs, made read-only
// or filled up. Its captures are kept in the recovery folder with the user told why, saved to the folder
// once it can be written, kept at a SIGTERM that comes while a save is in flight, and saved by the next
// start. Mounting needs root.
class TestSaveFolderFailure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs as the save folder needs root");
        AnnotationFactory::initialize();
    }

    void capturesAreKeptUntilTheFolderWorks_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only folder") << true << "cannot be written";
        QTest::newRow("full disk") << false << "The disk is full";
    }

    void capturesAreKeptUntilTheFolderWorks()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        QVERIFY(QDir().mkpath(folder));
        if (!mount({"-t", "tmpfs", "-o", "size=32m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        const QString filler = folder + QStringLiteral("/filler");
        const auto block = [&] {
            if (readOnly)
                return mount({"-o", "remount,ro", folder});
            QFile file(filler);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
                return false;
            const QByteArray chunk(64 * 1024, 'f');
            while (file.write(chunk) == chunk.size()) {
            }
            return true;
        };
        const auto unblock = [&] { return readOnly ? mount({"-o", "remount,rw", folder}) : QFile::remove(filler); };

        // Each save waits a little, so that the SIGTERM below comes while one is in flight.
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(block());

        // A capture fails to reach the folder; the user is told why, and it is kept.
        const auto captureKept = [&](int kept) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
            QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kKept) == kept, qPrintable(program.failureReport()),
                                      ProgramRun::kWindowTimeoutMs);
        };
        captureKept(1);
        QTRY_VERIFY2_WITH_TIMEOUT(documentsIn(recovery).size() == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QVERIFY2(program.output().contains(reason), qPrintable(program.failureReport()));
        QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Capture not saved")), ProgramRun::kWindowTimeoutMs);
        QCOMPARE(documentsIn(folder), QStringList());

        // Once the folder can be written it goes there, without being asked.
        QVERIFY(unblock());
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kMoved) == 1, qPrintable(program.failureReport()), 15000);
        QCOMPARE(documentsIn(recovery), QStringList());
        QCOMPARE(documentsIn(folder).size(), 1);

        // Failed again, a capture stays kept; so does one whose save is still running when the session ends.
        QVERIFY(block());
        captureKept(2);
        QTRY_VERIFY2_WITH_TIMEOUT(documentsIn(recovery).size() == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        const qsizetype before = program.output().size();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().indexOf(QStringLiteral("performing initial save"), before) >= 0,
                                  qPrintable(program.failureReport()), ProgramRun::kWindowTimeoutMs);
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        const QStringList kept = documentsIn(recovery);
        QCOMPARE(kept.size(), 2);
        for (const QString& path : kept)
            QVERIFY2(opensAsCapture(path), qPrintable(path));

        // The next start saves what the last run kept, and says so.
        QVERIFY(unblock());
        ProgramRun next;
        next.environment() = program.environment();
        next.start();
        QVERIFY2(next.waitForOutput(QStringLiteral("Recovery folder holds 2 document(s) from an earlier run; 2 saved now")),
                 qPrintable(next.failureReport()));
        QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Captures saved")), ProgramRun::kWindowTimeoutMs);
        QCOMPARE(documentsIn(recovery), QStringList());
        const QStringList saved = documentsIn(folder);
        QCOMPARE(saved.size(), 3);
        for (const QString& path : saved)
            QVERIFY2(opensAsCapture(path), qPrintable(path));
        QCOMPARE(::kill(pid_t(next.process().processId()), SIGTERM), 0);
        QVERIFY2(next.waitForExit(15000), qPrintable(next.failureReport()));
    }

    // The notice that a capture was not saved stays on screen until the user closes it, and is in none of
    // the full-screen captures taken meanwhile, the first right after it showed, the next after a while:
    // the captures leave it off the screen and it comes back after each.
    void theNoticeIsInNoCapture()
    {
        const QColor desktopColour(Qt::darkCyan);
        ColourWindow desktop(QRect(0, 0, 1920, 1080), desktopColour, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        desktop.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        const MountedTmpfs mounted(folder);
        if (!mounted.isMounted())
            QSKIP("tmpfs could not be mounted");
        QVERIFY(mounted.makeReadOnly());
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder},
                                   {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
                 qPrintable(program.failureReport()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.failureReport()));

        // The notice opens at the pointer, in the middle of the screen, away from the preview folder.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("500")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kKept) == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Capture not saved")), ProgramRun::kWindowTimeoutMs);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1900"), QStringLiteral("20")}));

        for (const int kept : {2, 3}) {
            QTest::qWait(kept == 2 ? 500 : 3000);
            // From the second capture on, the notice counts them.
            const QString title = kept == 2 ? QStringLiteral("Capture not saved") : QStringLiteral("Captures not saved");
            const QRect notice = shownWindowGeometry(title);
            QVERIFY2(notice.isValid() && notice.width() > 200, qPrintable(program.failureReport()));
            const QStringList before = documentsIn(recovery);
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
            QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kKept) == kept, qPrintable(program.failureReport()),
                                      ProgramRun::kWindowTimeoutMs);
            QTRY_COMPARE_WITH_TIMEOUT(documentsIn(recovery).size(), before.size() + 1, ProgramRun::kWindowTimeoutMs);
            QStringList added = documentsIn(recovery);
            for (const QString& path : before)
                added.removeAll(path);
            QCOMPARE(added.size(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(opensAsCapture(added.first()), ProgramRun::kWindowTimeoutMs);
            const QImage picture = capturedPicture(added.first());
            const int away = pixelsAwayFrom(picture, notice, desktopColour);
            QVERIFY2(away <= 20, qPrintable(QStringLiteral("%1 pixels of the notice in capture %2").arg(away).arg(kept)));
            QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Captures not saved")), ProgramRun::kWindowTimeoutMs);
        }
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
    }

    // A capture kept in the recovery folder shows in the preview folder from its kept copy: its card shows
    // the capture, not a broken picture.
    void aKeptCaptureShowsItsPicture()
    {
        ColourWindow desktop(QRect(0, 0, 1920, 1080), Qt::darkCyan, Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        desktop.show();
        ColourWindow red(QRect(0, 0, 1920, 600), QColor(240, 120, 120), Qt::FramelessWindowHint);
        red.show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        QVERIFY(QTest::qWaitForWindowExposed(&red));
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        const MountedTmpfs mounted(folder);
        if (!mounted.isMounted())
            QSKIP("tmpfs could not be mounted");
        QVERIFY(mounted.makeReadOnly());
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        // Away from the folder, whose cards would slide out under the pointer.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("1500"), QStringLiteral("300")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kKept) == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(documentsIn(recovery).size() == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        // The top card above the folder's chrome in the bottom-left corner.
        const auto redOnTheCard = [] {
            const QImage card = QGuiApplication::primaryScreen()->grabWindow(0, 0, 820, 480, 260).toImage();
            int count = 0;
            for (int y = 0; y < card.height(); ++y) {
                for (int x = 0; x < card.width(); ++x) {
                    const QColor pixel = card.pixelColor(x, y);
                    count += pixel.red() > 200 && pixel.green() < 160 && pixel.blue() < 160 ? 1 : 0;
                }
            }
            return count;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(redOnTheCard() > 2000, qPrintable(program.failureReport()), ProgramRun::kWindowTimeoutMs);
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
    }

    void aCaptureAlwaysHasAPlace_data()
    {
        QTest::addColumn<QString>("recoveryFolder");
        QTest::newRow("recovery folder a file") << "file";
        QTest::newRow("recovery folder a link to nowhere") << "link";
        QTest::newRow("recovery folder unwritable") << "unwritable";
    }

    // With the save folder read-only and the recovery folder unusable, a capture is kept in the cache
    // folder with the user told, saved to its folder once that can be written, and kept there at a SIGTERM.
    void aCaptureAlwaysHasAPlace()
    {
        QFETCH(QString, recoveryFolder);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        const QString cache = program.path(QStringLiteral("cache/orvendale/kestrelio/recovery"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(QFileInfo(recovery).absolutePath()));
        if (!mount({"-t", "tmpfs", "-o", "size=32m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] {
            QProcess::execute(QStringLiteral("umount"), {folder});
            if (recoveryFolder == QLatin1String("unwritable"))
                QProcess::execute(QStringLiteral("umount"), {recovery});
        });
        if (recoveryFolder == QLatin1String("file"))
            QVERIFY(writeFile(recovery, "in the way"));
        else if (recoveryFolder == QLatin1String("link"))
            QVERIFY(QFile::link(program.path(QStringLiteral("gone")), recovery));
        else
            QVERIFY(QDir().mkpath(recovery) && mount({"-t", "tmpfs", "-o", "size=1m,ro", "tmpfs", recovery}));
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mount({"-o", "remount,ro", folder}));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("%1: \"%2/").arg(kKept, cache)),
                                  qPrintable(program.failureReport()), ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY2_WITH_TIMEOUT(documentsIn(cache).size() == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Capture not saved")), ProgramRun::kWindowTimeoutMs);
        QVERIFY(opensAsCapture(documentsIn(cache).first()));

        QVERIFY(mount({"-o", "remount,rw", folder}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().count(kMoved) == 1, qPrintable(program.failureReport()), 15000);
        QCOMPARE(documentsIn(cache), QStringList());
        QCOMPARE(documentsIn(folder).size(), 1);

        QVERIFY(mount({"-o", "remount,ro", folder}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(documentsIn(cache).size() == 1, qPrintable(program.failureReport()),
                                  ProgramRun::kWindowTimeoutMs);
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QCOMPARE(documentsIn(cache).size(), 1);
        QVERIFY(opensAsCapture(documentsIn(cache).first()));
    }

    // No place of the program can take a capture: it is held in memory with the user told, and a SIGTERM
    // that still finds no place ends the program with an error and the loss logged.
    void aCaptureWrittenNowhereEndsWithAnError()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString& place : {QStringLiteral("data/orvendale/kestrelio/recovery"),
                                     QStringLiteral("cache/orvendale/kestrelio/recovery"),
                                     QStringLiteral("runtime/kestrelio-recovery")}) {
            QVERIFY(QDir().mkpath(QFileInfo(program.path(place)).absolutePath()));
            QVERIFY(writeFile(program.path(place), "in the way"));
        }
        if (!mount({"-t", "tmpfs", "-o", "size=8m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        startCapturing(program, folder);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mount({"-o", "remount,ro", folder}));

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+1")}));
        QTRY_VERIFY2_WITH_TIMEOUT(program.output().contains(QStringLiteral("held in memory until a folder can be written")),
                                  qPrintable(program.failureReport()), ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(isWindowShown(QStringLiteral("Capture not saved")), ProgramRun::kWindowTimeoutMs);
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 3);
        QVERIFY2(program.output().contains(QStringLiteral("Capture lost: no folder could take it")),
                 qPrintable(program.failureReport()));
    }

    void keptDocumentsNeverHoldTheGui_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<bool>("fifoLink");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("5,000 documents and a link to a FIFO") << 5000 << true << false;
        QTest::newRow("5,000 documents, folder read-only") << 5000 << false << true;
    }

    // What an earlier run kept is moved on a worker across file systems (a copy): a link to a FIFO is
    // passed over, thousands of documents never stand the GUI thread still, a folder that stays read-only
    // is looked at less and less often, and SIGTERM is served meanwhile.
    void keptDocumentsNeverHoldTheGui()
    {
        QFETCH(int, documents);
        QFETCH(bool, fifoLink);
        QFETCH(bool, readOnly);
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(recovery));
        if (!mount({"-t", "tmpfs", "-o", "size=64m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        for (int i = 0; i < documents; ++i)
            QVERIFY(plantKept(recovery, QStringLiteral("kept %1.kescapture").arg(i), folder));
        if (fifoLink) {
            const QString fifo = program.path(QStringLiteral("fifo"));
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
            QVERIFY(QFile::link(fifo, recovery + QStringLiteral("/fifo.kescapture")));
            QVERIFY(writeFile(recovery + QStringLiteral("/fifo.kescapture.target"),
                              (folder + QStringLiteral("/fifo.kescapture")).toUtf8()));
        }
        if (readOnly)
            QVERIFY(mount({"-o", "remount,ro", folder}));
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        program.environment().insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("DEBUG"));
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.failureReport()));
        const QString offered = QStringLiteral("Recovery folder holds %1 document(s) from an earlier run; %2 saved now")
                                    .arg(documents)
                                    .arg(readOnly ? 0 : documents);
        const QString look = QStringLiteral("kept document(s); next look in");
        QVERIFY2(probeUntil(program, [&] { return program.output().contains(offered); }), qPrintable(program.failureReport()));
        // Start-up's last work, the editor drawn unseen, stands the GUI thread still by itself.
        QVERIFY2(probeUntil(program, [&] { return program.output().contains(QStringLiteral("Editor drawn unseen")); }),
                 qPrintable(program.failureReport()));
        // Measured while the documents are moved, or over a later look at all of them while none can be:
        // the notice of what was found, made once, and the preview folder taking in the new rows are not.
        qsizetype from = program.output().indexOf(QStringLiteral("Looking at the kept documents"));
        qsizetype to = program.output().indexOf(offered);
        if (readOnly) {
            const qsizetype settled = program.output().size();
            QVERIFY2(probeUntil(program, [&] { return program.output().indexOf(look, settled) >= 0; }),
                     qPrintable(program.failureReport()));
            QVERIFY2(probeUntil(program, [&] { return program.output().indexOf(look, program.output().indexOf(look, settled) + 1) >= 0; }),
                     qPrintable(program.failureReport()));
            // From the start of that look to a little past its end, where its results are taken in.
            from = program.output().indexOf(QStringLiteral("Looking at the kept documents"), program.output().indexOf(look, settled));
            QElapsedTimer past;
            past.start();
            QVERIFY(probeUntil(program, [&] { return past.elapsed() > 500; }));
            to = program.output().size();
        }
        const QString output = program.output();
        const qint64 stall = GuiStallProbe::longestStallMs(output.mid(from, to - from));
        qInfo().noquote() << QStringLiteral("Longest GUI stall: %1 ms while kept documents are looked at, %2 ms in all")
                                 .arg(stall)
                                 .arg(GuiStallProbe::longestStallMs(output));
        const qint64 bound = readOnly ? kStallBoundMs : kArrivingStallBoundMs;
        QVERIFY2(stall >= 0 && stall < bound, qPrintable(QStringLiteral("GUI thread stood still for %1 ms").arg(stall)));
        if (readOnly) {
            // Each look that moves nothing waits twice as long for the next.
            const QString eight = look + QStringLiteral(" 8000 ms");
            QVERIFY2(probeUntil(program, [&] { return program.output().contains(eight); }),
                     qPrintable(program.failureReport()));
            const QString looks = program.output();
            const qsizetype two = looks.indexOf(look + QStringLiteral(" 2000 ms"));
            const qsizetype four = looks.indexOf(look + QStringLiteral(" 4000 ms"));
            QVERIFY(two >= 0 && four > two && looks.indexOf(eight) > four);
            QCOMPARE(documentsIn(recovery).size(), documents);
        } else {
            QCOMPARE(documentsIn(folder).size(), documents);
        }
        if (fifoLink)
            QVERIFY(QFileInfo(recovery + QStringLiteral("/fifo.kescapture")).isSymLink());

        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(10000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(ending.elapsed() < 6000, qPrintable(QStringLiteral("%1 ms to quit").arg(ending.elapsed())));
    }

    // A SIGTERM that comes while thousands of kept documents are being moved ends the program within
    // seconds; what was not moved stays kept, nothing is lost.
    void aSignalIsServedWhileDocumentsMove()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(recovery));
        if (!mount({"-t", "tmpfs", "-o", "size=256m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        // Documents of 40 KiB, each copied across the file systems and synced.
        const QByteArray bytes(40 * 1024, 'k');
        constexpr int kDocuments = 5000;
        for (int i = 0; i < kDocuments; ++i) {
            const QString name = QStringLiteral("kept %1.kescapture").arg(i);
            QVERIFY(writeFile(recovery + QLatin1Char('/') + name, bytes));
            QVERIFY(writeFile(recovery + QLatin1Char('/') + name + QStringLiteral(".target"),
                              (folder + QLatin1Char('/') + name).toUtf8()));
        }
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.failureReport()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Looking at the kept documents")), qPrintable(program.failureReport()));
        QElapsedTimer ending;
        ending.start();
        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(10000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(ending.elapsed() < 6000, qPrintable(QStringLiteral("%1 ms to quit").arg(ending.elapsed())));
        QCOMPARE(documentsIn(folder).size() + documentsIn(recovery).size(), kDocuments);
    }

    // An edited document that the session's end cannot save to a read-only folder is kept, and the next
    // start saves it there once the folder can be written.
    void documentIsKeptAtSessionEnd()
    {
        ProgramRun program;
        const QString folder = program.path(QStringLiteral("captures"));
        const QString recovery = program.path(QStringLiteral("data/orvendale/kestrelio/recovery"));
        QVERIFY(QDir().mkpath(folder));
        if (!mount({"-t", "tmpfs", "-o", "size=8m", "tmpfs", folder}))
            QSKIP("tmpfs could not be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {folder}); });
        QVERIFY(mount({"-o", "remount,ro", folder}));
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder}});
        const QString image = program.path(QStringLiteral("picture.png"));
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(image));
        program.start({image});
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: \"picture")),
                 qPrintable(program.failureReport()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Capture overlay rendered unseen before its first show")),
                 qPrintable(program.failureReport()));

        QCOMPARE(::kill(pid_t(program.process().processId()), SIGTERM), 0);
        QVERIFY2(program.waitForExit(15000), qPrintable(program.failureReport()));
        QCOMPARE(program.process().exitCode(), 0);
        QVERIFY2(program.output().contains(QStringLiteral("cannot be written\"); keeping the document in the recovery folder")),
                 qPrintable(program.failureReport()));
        QCOMPARE(documentsIn(recovery), QStringList{recovery + QStringLiteral("/picture.kescapture")});

        QVERIFY(mount({"-o", "remount,rw", folder}));
        ProgramRun next;
        next.environment() = program.environment();
        next.start();
        QVERIFY2(next.waitForOutput(QStringLiteral("Recovery folder holds 1 document(s) from an earlier run; 1 saved now")),
                 qPrintable(next.failureReport()));
        QCOMPARE(documentsIn(folder), QStringList{folder + QStringLiteral("/picture.kescapture")});
        QCOMPARE(QProcess::execute(QStringLiteral("unzip"), {QStringLiteral("-tqq"), folder + QStringLiteral("/picture.kescapture")}), 0);
        QCOMPARE(::kill(pid_t(next.process().processId()), SIGTERM), 0);
        QVERIFY2(next.waitForExit(15000), qPrintable(next.failureReport()));
    }

private:
    // The program started to capture into the folder, the preview folder after each capture, each save
    // a little delayed.
    static void startCapturing(ProgramRun& program, const QString& folder)
    {
        program.environment().insert(QStringLiteral("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS"), QStringLiteral("600"));
        program.seedReturningUser({{QStringLiteral("capture/saveDirectory"), folder},
                                   {QStringLiteral("capture/afterCaptureMode"), QStringLiteral("preview")}});
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Hotkey [screenCapture] registered: Meta+Shift+1")),
                 qPrintable(program.failureReport()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.failureReport()));
    }
};

QTEST_MAIN(TestSaveFolderFailure)
#include "tst_savefolderfailure.moc"
