#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "programrun.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>

namespace {

using X11TestSupport::commandOutput;

const QString kPromptTitle = QStringLiteral("Kestrelio Hold to Quit");
const QString kQuitTitle = QStringLiteral("Quit Kestrelio");
const QString kErrorTitle = QStringLiteral("Couldn't open capture");
const QString kSaved = QStringLiteral("Document saved successfully to: ");
const QString kSaveFailed = QStringLiteral("Failed to save document asynchronously: ");
const QRect kScreen(0, 0, 1920, 1080);
// Where the quit dialog's buttons lie in its window at scale 1: the dialog starts 48 px in, its row of
// buttons ends 16 px above its bottom; the save button starts at its left padding.
constexpr int kGutter = 48;
constexpr int kPadding = 16;
// "Keep working" at the right end of the row, as wide as Archivo draws its label at scale 1.
constexpr int kKeepWorkingWidth = 78;

// The ids of the mapped windows whose name is exactly the text.
QStringList shownWindows(const QString& name)
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                     QStringLiteral("--name"), QStringLiteral("^%1$").arg(name)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QRect geometryOf(const QString& id)
{
    return X11TestSupport::xwininfoGeometry(id.toUInt());
}

QString propertyOf(const QString& id, const QString& property)
{
    return commandOutput(QStringLiteral("xprop"), {QStringLiteral("-id"), id, property});
}

// The part of the window its shape keeps, in its own coordinates; the whole window when unshaped.
QRect shapeOf(const QString& id)
{
    const QRegularExpressionMatch extents
        = QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"))
              .match(commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"), id}));
    if (!extents.hasMatch())
        return QRect(QPoint(0, 0), geometryOf(id).size());
    return QRect(extents.captured(3).toInt(), extents.captured(4).toInt(), extents.captured(1).toInt(),
                 extents.captured(2).toInt());
}

// The dialog's own area in a shell dialog's window: all of it under a compositing manager, else the
// window is cut to the dialog inside its 48 px gutter.
QRect expectedShape(const QRect& window)
{
    if (qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITED"))
        return QRect(QPoint(0, 0), window.size());
    return QRect(kGutter, kGutter, window.width() - 2 * kGutter, window.height() - 2 * kGutter);
}

QString activeWindowName()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

bool key(const QString& keys)
{
    return xdotool({QStringLiteral("key"), keys});
}

bool clickAt(const QPoint& at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}

// An arrow dragged across the middle of the active window: the document has unsaved changes.
bool drawArrow()
{
    const QString shell = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"),
                                                                    QStringLiteral("getwindowgeometry"),
                                                                    QStringLiteral("--shell")});
    QMap<QString, int> values;
    for (const QString& line : shell.split(QLatin1Char('\n')))
        values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
    const QPoint centre(values.value("X") + values.value("WIDTH") / 2, values.value("Y") + values.value("HEIGHT") / 2);
    bool sent = key(QStringLiteral("a"))
                && xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 80), QString::number(centre.y() - 40)})
                && xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        QTest::qWait(20);
        sent = sent && xdotool({QStringLiteral("mousemove"), QString::number(centre.x() - 80 + step * 20),
                                QString::number(centre.y() - 40 + step * 10)});
    }
    return sent && xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Super+Q held for that long; the key named first is let go first.
bool holdQuitKeys(int holdMs, const QString& releasedFirst = QStringLiteral("q"))
{
    if (!xdotool({QStringLiteral("keydown"), QStringLiteral("super+q")}))
        return false;
    QTest::qWait(holdMs);
    const QString other = releasedFirst == QLatin1String("q") ? QStringLiteral("super") : QStringLiteral("q");
    return xdotool({QStringLiteral("keyup"), releasedFirst}) && xdotool({QStringLiteral("keyup"), other});
}

// A plain image of the size.
QImage solidImage(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}

}

// Quitting the real program and its shell dialogs as a user meets them: Xvfb with openbox, Super+Q held
// through the X test extension while a window of the program has the keyboard, documents saved to real
// folders, a read-only mount for a failed save, a damaged capture handed over by a second launch.
class TestQuitRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
    }

    // The program runs with one capture open in its editor, which has the keyboard.
    void init()
    {
        m_program = std::make_unique<ProgramRun>();
        m_folder = m_program->path(QStringLiteral("captures"));
        QVERIFY(QDir().mkpath(m_folder));
        m_program->seedReturningUser({{QStringLiteral("capture/saveDirectory"), m_folder}});
        m_program->start();
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(m_program->output().right(4000)));
    }

    void cleanup()
    {
        // A row that failed while keys were down leaves none down for the next.
        xdotool({QStringLiteral("keyup"), QStringLiteral("q"), QStringLiteral("super"), QStringLiteral("shift"),
                 QStringLiteral("alt")});
        m_program.reset();
        if (!m_mount.isEmpty()) {
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_mount});
            m_mount.clear();
        }
    }

    // Only a hold of Super+Q quits; a tap shows the prompt while the keys are down, and Shift or Alt
    // with them show nothing.
    void onlyAHeldSuperQQuits_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QString>("releasedFirst");
        QTest::addColumn<bool>("prompted");
        QTest::addColumn<bool>("quits");
        QTest::newRow("tap") << "super+q" << 0 << "q" << true << false;
        QTest::newRow("held, Q let go first") << "super+q" << 2000 << "q" << true << true;
        QTest::newRow("held, Super let go first") << "super+q" << 2000 << "super" << true << true;
        QTest::newRow("with Shift") << "super+shift+q" << 2000 << "q" << false << false;
        QTest::newRow("with Alt") << "super+alt+q" << 2000 << "q" << false << false;
    }

    void onlyAHeldSuperQQuits()
    {
        QFETCH(QString, keys);
        QFETCH(int, holdMs);
        QFETCH(QString, releasedFirst);
        QFETCH(bool, prompted);
        QFETCH(bool, quits);
        const QString path = m_folder + QStringLiteral("/clean.kescapture");
        QVERIFY(DocumentTestSupport::writeImageDocument(path, solidImage(QSize(400, 300))));
        QVERIFY(openInEditor(path));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100")}));
        QVERIFY(xdotool({QStringLiteral("keydown"), keys}));
        if (prompted) {
            // A tap must end before the hold would arm; a hold may wait longer for a busy program.
            const QString prompt = waitForWindow(kPromptTitle, holdMs > 0 ? 8000 : 1200);
            QVERIFY(!prompt.isEmpty());
            // 280 x 96, centred on the screen.
            QCOMPARE(geometryOf(prompt), QRect(820, 492, 280, 96));
            QCOMPARE(propertyOf(prompt, QStringLiteral("_COMPTON_SHADOW")),
                     QStringLiteral("_COMPTON_SHADOW(CARDINAL) = 0"));
        } else {
            QTest::qWait(500);
            QVERIFY(shownWindows(kPromptTitle).isEmpty());
        }
        if (holdMs > 0)
            QTest::qWait(holdMs);
        const QStringList held = keys.split(QLatin1Char('+'));
        QVERIFY(xdotool({QStringLiteral("keyup"), releasedFirst}));
        for (const QString& other : held) {
            if (other != releasedFirst)
                QVERIFY(xdotool({QStringLiteral("keyup"), other}));
        }
        if (quits) {
            QVERIFY2(m_program->waitForExit(), qPrintable(m_program->output().right(4000)));
            QVERIFY2(m_program->process().exitStatus() == QProcess::NormalExit && m_program->process().exitCode() == 0,
                     qPrintable(m_program->output().right(4000)));
            QVERIFY(!m_program->output().contains(QStringLiteral("Created Quit window instance")));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(kPromptTitle).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(m_program->process().state(), QProcess::Running);
    }

    // Unsaved work stops the quit with the dialog: Escape keeps working, and the next quit asks again;
    // Save writes the capture and quits.
    void unsavedWorkIsAskedFor()
    {
        const QString path = m_folder + QStringLiteral("/work.kescapture");
        QVERIFY(DocumentTestSupport::writeImageDocument(path, solidImage(QSize(400, 300))));
        const QString dialog = changeAndQuit(path);
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->output().right(4000)));
        QCOMPARE(geometryOf(dialog).width(), 496);
        QCOMPARE(shapeOf(dialog), expectedShape(geometryOf(dialog)));
        QCOMPARE(propertyOf(dialog, QStringLiteral("_COMPTON_SHADOW")), QStringLiteral("_COMPTON_SHADOW(CARDINAL) = 0"));
        QCOMPARE(m_program->process().state(), QProcess::Running);

        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(kQuitTitle).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(m_program->process().state(), QProcess::Running);
        QCOMPARE(DocumentTestSupport::annotationCount(path), 0);

        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("work"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(holdQuitKeys(2000));
        QCOMPARE(waitForDialog(kQuitTitle), dialog);
        QVERIFY(clickSave(dialog));
        QVERIFY2(m_program->waitForOutput(kSaved + QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(m_program->output().right(4000)));
        // A save that lands within the grace period quits; on a busy machine it may land later, and the
        // dialog then stays up until the next quit, which passes.
        if (!m_program->waitForExit(3000)) {
            QCOMPARE(shownWindows(kQuitTitle), QStringList{dialog});
            QVERIFY(holdQuitKeys(2000));
        }
        QVERIFY2(m_program->waitForExit(), qPrintable(m_program->output().right(4000)));
        QCOMPARE(m_program->process().exitCode(), 0);
        QCOMPARE(DocumentTestSupport::annotationCount(path), 1);
    }

    // "Discard and quit" closes the capture unwritten and quits.
    void discardingQuitsWithoutWriting()
    {
        const QString path = m_folder + QStringLiteral("/discarded.kescapture");
        QVERIFY(DocumentTestSupport::writeImageDocument(path, solidImage(QSize(400, 300))));
        const QDateTime written = QFileInfo(path).lastModified();
        const QString dialog = changeAndQuit(path);
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->output().right(4000)));
        const QRect placed = geometryOf(dialog);
        const QPoint discard(placed.right() - kGutter - kPadding - kKeepWorkingWidth - 8 - 15,
                             placed.bottom() - kGutter - kPadding - 12);
        QVERIFY(clickAt(discard));
        // On a busy machine the first click can reach the dialog before it takes input; once the
        // dialog has gone, a second click lands on nothing of the program's.
        if (!m_program->waitForExit(5000) && shownWindows(kQuitTitle) == QStringList{dialog})
            QVERIFY(clickAt(discard));
        QVERIFY2(m_program->waitForExit(30000), qPrintable(m_program->output().right(4000)));
        QCOMPARE(m_program->process().exitCode(), 0);
        QVERIFY(!m_program->output().contains(kSaved));
        QCOMPARE(QFileInfo(path).lastModified(), written);
        QCOMPARE(DocumentTestSupport::annotationCount(path), 0);
    }

    // A save that outlasts the grace period keeps the dialog up until it ends; the next quit then passes.
    void aLongSaveKeepsTheDialogUp()
    {
        const QString path = m_folder + QStringLiteral("/large.kescapture");
        QVERIFY(DocumentTestSupport::writeSlowSavingDocument(path, 10, QSize(3000, 2500)));
        const QString dialog = changeAndQuit(path);
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->output().right(4000)));
        const qsizetype before = m_program->output().size();
        QVERIFY(clickSave(dialog));
        QTest::qWait(600);
        QVERIFY2(!m_program->output().mid(before).contains(kSaved), "the save was too short to outlast 300 ms");
        QCOMPARE(shownWindows(kQuitTitle), QStringList{dialog});
        QVERIFY2(m_program->waitForOutput(kSaved + QLatin1Char('"') + path + QLatin1Char('"'), 60000), qPrintable(m_program->output().mid(before)));
        QTest::qWait(300);
        QCOMPARE(shownWindows(kQuitTitle), QStringList{dialog});
        QCOMPARE(m_program->process().state(), QProcess::Running);

        QVERIFY(key(QStringLiteral("Escape")));
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(kQuitTitle).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("large"), ProgramRun::kWindowTimeoutMs);
        QVERIFY(holdQuitKeys(2000));
        QVERIFY2(m_program->waitForExit(), qPrintable(m_program->output().right(4000)));
        QCOMPARE(m_program->process().exitCode(), 0);
        QCOMPARE(DocumentTestSupport::annotationCount(path), 1);
    }

    // A capture on a read-only mount cannot be saved: the dialog stays, and the program keeps running.
    void aFailedSaveKeepsTheDialog()
    {
        m_mount = m_program->path(QStringLiteral("mounted"));
        QVERIFY(QDir().mkpath(m_mount));
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                             QStringLiteral("-o"), QStringLiteral("size=16m"),
                                                             QStringLiteral("tmpfs"), m_mount}), 0);
        const QString path = m_mount + QStringLiteral("/readonly.kescapture");
        QVERIFY(DocumentTestSupport::writeImageDocument(path, solidImage(QSize(400, 300))));
        // Read-only from the start: the program loads the capture, then cannot write it back.
        QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_mount}), 0);
        const QString dialog = changeAndQuit(path);
        QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->output().right(4000)));
        QVERIFY(clickSave(dialog));
        QVERIFY2(m_program->waitForOutput(kSaveFailed), qPrintable(m_program->output().right(4000)));
        QTest::qWait(500);
        QCOMPARE(shownWindows(kQuitTitle), QStringList{dialog});
        QCOMPARE(m_program->process().state(), QProcess::Running);
        QCOMPARE(DocumentTestSupport::annotationCount(path), 0);
    }

    // A damaged capture from a second launch is reported in its own dialog, which Escape hides and the
    // next error shows again.
    void aDamagedCaptureIsReported()
    {
        const QString bad = m_program->path(QStringLiteral("bad.kescapture"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK\x03\x04 this is no capture");
        file.close();

        QString first;
        for (int launch = 0; launch < 2; ++launch) {
            ProgramRun second;
            second.environment() = m_program->environment();
            second.start({bad});
            QVERIFY2(second.waitForExit(), qPrintable(second.output()));
            QCOMPARE(second.process().exitCode(), 0);
            const QString dialog = waitForDialog(kErrorTitle);
            QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->output().right(4000)));
            if (launch == 0)
                first = dialog;
            QCOMPARE(dialog, first);
            const QRect placed = geometryOf(dialog);
            QCOMPARE(placed.width(), 496);
            QCOMPARE(placed.center(), kScreen.center());
            QCOMPARE(shapeOf(dialog), expectedShape(placed));
            QCOMPARE(propertyOf(dialog, QStringLiteral("_COMPTON_SHADOW")), QStringLiteral("_COMPTON_SHADOW(CARDINAL) = 0"));
            QVERIFY(key(QStringLiteral("Escape")));
            QTRY_VERIFY_WITH_TIMEOUT(shownWindows(kErrorTitle).isEmpty(), ProgramRun::kWindowTimeoutMs);
        }
        QCOMPARE(m_program->process().state(), QProcess::Running);
    }

private:
    // Opens the capture through a second launch and waits until its editor has the keyboard.
    bool openInEditor(const QString& path)
    {
        const qsizetype before = m_program->output().size();
        ProgramRun second;
        second.environment() = m_program->environment();
        second.start({path});
        if (!second.waitForExit())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (m_program->output().indexOf(QStringLiteral("Showing editor for document: "), before) < 0
               || activeWindowName() != QFileInfo(path).completeBaseName()) {
            if (waited.elapsed() > ProgramRun::kWindowTimeoutMs)
                return false;
            QTest::qWait(100);
        }
        // The first frames of a new editor keep the program busy for a moment.
        QTest::qWait(6000);
        return true;
    }

    // Opens the capture in the editor, draws an arrow on it and holds Super+Q: the quit dialog's id, or
    // empty when the dialog does not come.
    QString changeAndQuit(const QString& path)
    {
        if (!openInEditor(path) || !drawArrow())
            return QString();
        QTest::qWait(300);
        return holdQuitKeys(2000) ? waitForDialog(kQuitTitle) : QString();
    }

    // The one shown window of that name, once it is mapped; empty when none comes in time.
    QString waitForWindow(const QString& title, int timeoutMs = ProgramRun::kWindowTimeoutMs)
    {
        QElapsedTimer waited;
        waited.start();
        QStringList shown = shownWindows(title);
        while (shown.size() != 1 && waited.elapsed() < timeoutMs) {
            QTest::qWait(50);
            shown = shownWindows(title);
        }
        return shown.size() == 1 ? shown.first() : QString();
    }

    // The shell dialog of that name once it is shown, has the keyboard and has drawn its opening; empty
    // when it does not come.
    QString waitForDialog(const QString& title)
    {
        const QString dialog = waitForWindow(title);
        QElapsedTimer waited;
        waited.start();
        while (!dialog.isEmpty() && activeWindowName() != title) {
            if (waited.elapsed() > ProgramRun::kWindowTimeoutMs)
                return QString();
            QTest::qWait(50);
        }
        QTest::qWait(500);
        return dialog;
    }

    // The save button starts at the dialog's left padding, in the row of buttons at its bottom.
    bool clickSave(const QString& dialog)
    {
        const QRect placed = geometryOf(dialog);
        return clickAt(QPoint(placed.left() + kGutter + kPadding + 8, placed.bottom() - kGutter - kPadding - 12));
    }

    std::unique_ptr<ProgramRun> m_program;
    QString m_folder;
    QString m_mount;
};

QTEST_MAIN(TestQuitRun)
#include "tst_quitrun.moc"
