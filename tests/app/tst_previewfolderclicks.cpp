#include "colourwindow.h"
#include "privatesessionbus.h"
#include "programrun.h"
#include "shotineditor.h"
#include "statusnotifierhost.h"
#include "x11queries.h"
#include "x11stacking.h"
#include "xdotool.h"

#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace X11TestSupport;

namespace {

const QString kPreviewFolder = QStringLiteral("Kestrelio Recent Captures");
// On the chrome of a folder in the bottom-left corner of a 1920 x 1080 screen (chrome at 17, 866).
const QPoint kOnTheChrome(60, 950);
const QPoint kScreenCentre(960, 540);
// A panel's tray icon in the bottom-right corner, where the full-screen folder draws nothing.
const QRect kTrayIcon(1872, 1048, 32, 32);

bool folderShown()
{
    return !commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                      QStringLiteral("--name"), kPreviewFolder})
                .isEmpty();
}

// The screen as the X server shows it, composited or not.
QImage rootImage()
{
    return QImage::fromData(commandBytes(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                                    QStringLiteral("png:-")}),
                            "PNG");
}

bool moveTo(const QPoint& point)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
}

QString activeWindowName()
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

// The client window of that exact name.
quint32 windowNamed(const QString& name)
{
    return commandOutput(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--name"),
                                                     QStringLiteral("^%1$").arg(name)})
        .section(QLatin1Char('\n'), 0, 0)
        .toUInt();
}

// Where the window's frame (or the window, unmanaged) lies among the root's children, bottom first.
qsizetype stackPlace(quint32 window)
{
    return rootChildrenBottomToTop().indexOf(X11WindowHints::topLevelOf(window));
}

int demotions(ProgramRun& program)
{
    return int(program.output().count(QStringLiteral("Folder demoted to normal level, ordered below editor")));
}

QRect activeWindowGeometry()
{
    const QString text = commandOutput(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"),
                                                                   QStringLiteral("getwindowgeometry")});
    const QRegularExpressionMatch position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(text);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
    return QRect(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
                 size.captured(2).toInt());
}

}

// The real program's preview folder over a window of the test: where clicks go.
class TestPreviewFolderClicks : public QObject
{
    Q_OBJECT

private:
    // Toggles the folder with its hotkey, Super+Shift+L, and waits until it is shown or gone.
    void toggleFolder(bool shown)
    {
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("super+shift+l")}));
        // Sampled once a turn: a folder dropping below the editor may unmap for a moment on its way.
        QVERIFY2(QTest::qWaitFor([shown] { return folderShown() == shown; }, ProgramRun::kWindowTimeoutMs),
                 qPrintable(m_program->output().right(4000)));
        // The cursor polling and the click-through switch settle.
        QTest::qWait(400);
    }

    // Whether a click at the point reaches the window beneath.
    bool clickReachesBeneath(const QPoint& point)
    {
        const int before = m_beneath->presses;
        if (!moveTo(point))
            return false;
        QTest::qWait(300);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(500);
        return m_beneath->presses > before;
    }

private slots:
    void initTestCase()
    {
        m_address = startPrivateSessionBus(m_bus);
        QVERIFY2(!m_address.isEmpty(), "no private session bus");
        QVERIFY(m_host.start());
        // Kept below the other windows, as a desktop is: a click on it raises it over nothing of the program's.
        m_beneath = std::make_unique<ColourWindow>(QRect(0, 0, 1920, 1080), Qt::darkCyan,
                                                   Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        m_beneath->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_beneath.get()));
        m_program = std::make_unique<ProgramRun>();
        m_program->seedReturningUser({{QStringLiteral("capture/saveDirectory"), m_program->path(QStringLiteral("captures"))}});
        m_program->environment().insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        m_program->start();
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Hotkey [showHistory] registered: Meta+Shift+L")),
                 qPrintable(m_program->output()));
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(m_program->output()));
    }

    // Wherever the folder draws nothing, also right beside it and after the cursor was over it.
    void clicksPassOutsideTheFolderOnly()
    {
        QVERIFY(moveTo(QPoint(1500, 300)));
        toggleFolder(true);
        for (const QPoint& point : {kScreenCentre, QPoint(1900, 1060), QPoint(200, 1060), QPoint(60, 780)})
            QVERIFY2(clickReachesBeneath(point), qPrintable(QStringLiteral("at %1, %2").arg(point.x()).arg(point.y())));
        QVERIFY(!clickReachesBeneath(kOnTheChrome));
        QVERIFY(clickReachesBeneath(QPoint(1900, 1060)));
        QVERIFY(clickReachesBeneath(kScreenCentre));
        toggleFolder(false);
    }

    // A right click on the tray icon of a panel under the folder reaches the panel, whose host opens the
    // program's menu.
    void aRightClickOnTheTrayIconOpensItsMenu()
    {
        QVERIFY2(m_host.waitForItem(), qPrintable(m_program->output().right(3000)));
        ColourWindow panel(QStringLiteral("kestrelio-panel"), Qt::darkGray, kTrayIcon, Qt::FramelessWindowHint);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(moveTo(QPoint(1500, 300)));
        toggleFolder(true);
        QVERIFY(moveTo(kTrayIcon.center()));
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QTRY_COMPARE_WITH_TIMEOUT(panel.presses, 1, ProgramRun::kWindowTimeoutMs);
        QVERIFY(m_host.aboutToShow(0));
        QVERIFY(m_host.layout().find(QStringLiteral("Capture Region")).id != 0);
        toggleFolder(false);
    }

    // Shown under a resting cursor, the folder catches the first click.
    void aCursorRestingOnTheChromeCatchesTheFirstClick()
    {
        QVERIFY(moveTo(kOnTheChrome));
        QTest::qWait(300);
        toggleFolder(true);
        const int before = m_beneath->presses;
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTest::qWait(500);
        QCOMPARE(m_beneath->presses, before);
        toggleFolder(false);
    }

    // Around the folder the window beneath shows, with or without a compositing manager: without one the
    // window is cut to what it draws, which would otherwise be black.
    void theWindowBeneathShowsAroundTheFolder()
    {
        QVERIFY(moveTo(QPoint(1500, 300)));
        toggleFolder(true);
        const QImage screen = rootImage();
        QVERIFY(!screen.isNull());
        const QColor beneath(Qt::darkCyan);
        QCOMPARE(screen.pixelColor(kOnTheChrome.x(), 866 - 100), beneath);
        QCOMPARE(screen.pixelColor(1000, 1000), beneath);
        QVERIFY(screen.pixelColor(kOnTheChrome) != beneath);
        toggleFolder(false);
    }

    // Dimmed below an open editor: while the editor is not the active window, a click on the folder only
    // raises the editor; while it is, every click passes. Last, since the editor stays open.
    void belowAnOpenEditor()
    {
        const QString png = m_program->path(QStringLiteral("home/shot.png"));
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        QVERIFY(image.save(png));
        // Another client's window, which the editor opens over, away from the folder and the points clicked.
        QProcess under;
        QVERIFY(startOtherClient(under, QStringLiteral("kestrelio-under"), QPoint(1500, 400)));
        ProgramRun second;
        second.environment() = m_program->environment();
        second.start({png});
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        QVERIFY2(m_program->waitForOutput(QStringLiteral("Showing editor for document: \"shot")),
                 qPrintable(m_program->output()));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);
        // The editor's presentation settles before the hotkey.
        QVERIFY(ShotInEditor::settledFrame(ShotInEditor::activeWindow()).isValid());
        QVERIFY(!activeWindowGeometry().contains(kOnTheChrome));
        QVERIFY(moveTo(QPoint(1500, 300)));
        toggleFolder(true);
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);
        // Directly below the editor, over the window the editor opened over.
        const quint32 folder = windowNamed(kPreviewFolder);
        const quint32 editor = windowNamed(QStringLiteral("shot"));
        QTRY_VERIFY_WITH_TIMEOUT(stackedDirectlyBelow(folder, editor), ProgramRun::kWindowTimeoutMs);
        QVERIFY(stackPlace(windowNamed(QStringLiteral("kestrelio-under"))) < stackPlace(folder));

        // Another client's small window, which covers neither the folder nor the window beneath, takes the
        // keyboard.
        QProcess other;
        QVERIFY(startOtherClient(other, QStringLiteral("kestrelio-other"), QPoint(1500, 100)));
        QVERIFY(xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("kestrelio-other"),
                         QStringLiteral("windowactivate")}));
        QTRY_VERIFY_WITH_TIMEOUT(activeWindowName() != QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);
        // The cursor entering the folder's zone changes its flags, and the folder is demoted again: it stays
        // directly below the editor, and the window now above both stays above it.
        const quint32 above = windowNamed(QStringLiteral("kestrelio-other"));
        QTRY_VERIFY_WITH_TIMEOUT(stackPlace(above) > stackPlace(editor), ProgramRun::kWindowTimeoutMs);
        const int before = demotions(*m_program);
        QVERIFY(moveTo(kOnTheChrome));
        QTRY_VERIFY_WITH_TIMEOUT(demotions(*m_program) > before, ProgramRun::kWindowTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(stackedDirectlyBelow(folder, editor), ProgramRun::kWindowTimeoutMs);
        QVERIFY(stackPlace(above) > stackPlace(folder));
        QVERIFY(moveTo(QPoint(1500, 300)));
        QVERIFY(!clickReachesBeneath(kOnTheChrome));
        QTRY_COMPARE_WITH_TIMEOUT(activeWindowName(), QStringLiteral("shot"), ProgramRun::kWindowTimeoutMs);

        QVERIFY(clickReachesBeneath(kOnTheChrome));
        QVERIFY(clickReachesBeneath(kScreenCentre));
        for (QProcess* client : {&other, &under}) {
            client->kill();
            client->waitForFinished();
        }
    }

    void cleanupTestCase()
    {
        m_program.reset();
        m_host.stop();
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

private:
    QProcess m_bus;
    QString m_address;
    StatusNotifierHost m_host;
    std::unique_ptr<ColourWindow> m_beneath;
    std::unique_ptr<ProgramRun> m_program;
};

QTEST_MAIN(TestPreviewFolderClicks)
#include "tst_previewfolderclicks.moc"
