#include "programrun.h"
#include "programwindows.h"
#include "xdotool.h"

#include <QFileInfo>
#include <QRect>
#include <QTest>

using ProgramWindows::settledWindowNamed;
using ProgramWindows::visibleWindowNamed;

namespace {

// Where the settings window's controls stand in it, in the window's pixels at scale 1: the boxes' column
// starts right of the 40 % label column of the 772-wide page.
const QPoint kStartAtLoginBox(340, 176);
const QPoint kExperimentalBox(340, 383);
const QPoint kGeneralTab(169, 77);
const QPoint kAboutTab(571, 77);
const QPoint kBrowseButton(607, 234);

// Moves the pointer there, lets the item under it see it arrive, and clicks.
bool clickAt(const QPoint& at)
{
    if (!xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}))
        return false;
    QTest::qWait(300);
    return xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

}

// The settings window as a user meets it: opened from the quick access panel of a second launch, its
// boxes clicked, closed and opened again, with the settings file and the autostart entry read back.
class TestSettingsRun : public QObject
{
    Q_OBJECT

private slots:
    void openedFromTheQuickAccessPanelAndEdited()
    {
        ProgramRun program;
        program.seedReturningUser();
        const QString autostart = program.path(QStringLiteral("config/autostart/kestrelio.desktop"));
        // On the first start, start at login is on and the shell writes the autostart entry.
        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                 qPrintable(program.output()));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(autostart), ProgramRun::kWindowTimeoutMs);

        QRect settings;
        openSettings(program, settings);
        QVERIFY(!settings.isEmpty());
        const QRect screen(0, 0, 1920, 1080);
        QCOMPARE(settings.top(), screen.top() + qRound(screen.height() * 0.1));
        QCOMPARE(settings.left(), screen.left() + (screen.width() - settings.width()) / 2);
        QCOMPARE(settings.width(), 820);

        QVERIFY(clickAt(settings.topLeft() + kExperimentalBox));
        QTRY_COMPARE_WITH_TIMEOUT(program.setting(QStringLiteral("features/experimentalFeatures")).toString(),
                                  QStringLiteral("true"), ProgramRun::kWindowTimeoutMs);

        QVERIFY(clickAt(settings.topLeft() + kStartAtLoginBox));
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(autostart), ProgramRun::kWindowTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(program.setting(QStringLiteral("system/startWithSystem")).toString(),
                                  QStringLiteral("false"), ProgramRun::kWindowTimeoutMs);
        QTest::qWait(500);
        QVERIFY(clickAt(settings.topLeft() + kStartAtLoginBox));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(autostart), ProgramRun::kWindowTimeoutMs);

        // The About page is shorter than the General page, so its window is lower.
        QVERIFY(clickAt(settings.topLeft() + kAboutTab));
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Settings")).height() < settings.height(), ProgramRun::kWindowTimeoutMs);
        // Past the height animation.
        QTest::qWait(500);
        const int aboutHeight = visibleWindowNamed(QStringLiteral("Settings")).height();

        QVERIFY(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-c"), QStringLiteral("Settings")}) == 0);
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Settings")).isEmpty(), ProgramRun::kWindowTimeoutMs);
        QTest::qWait(300);
        QCOMPARE(program.process().state(), QProcess::Running);

        QRect reopened;
        openSettings(program, reopened);
        QCOMPARE(reopened.height(), aboutHeight);

        // Quitting while the folder dialog is open ends the program cleanly.
        QVERIFY(clickAt(reopened.topLeft() + kGeneralTab));
        QTRY_COMPARE_WITH_TIMEOUT(visibleWindowNamed(QStringLiteral("Settings")).height(), settings.height(), ProgramRun::kWindowTimeoutMs);
        QVERIFY(clickAt(reopened.topLeft() + kBrowseButton));
        QTRY_VERIFY_WITH_TIMEOUT(!visibleWindowNamed(QStringLiteral("Select Save Directory")).isEmpty(), ProgramRun::kWindowTimeoutMs);
        program.process().terminate();
        QVERIFY2(program.waitForExit(), qPrintable(program.output()));
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
    }

private:
    // A second launch brings the quick access panel; its last tile, Settings, opens the settings window.
    void openSettings(ProgramRun& program, QRect& settings)
    {
        ProgramRun second;
        second.environment() = program.environment();
        second.start();
        QVERIFY2(second.waitForExit(), qPrintable(second.output()));
        const QRect panel = settledWindowNamed(QStringLiteral("Kestrelio Quick Access"));
        QVERIFY(!panel.isEmpty());
        // Past the panel's opening animation.
        QTest::qWait(1000);
        // The tiles stand 76 by 64 with 4 between them in a 3 by 3 grid round the panel's centre.
        QVERIFY(clickAt(panel.center() + QPoint(80, 68)));
        // The first opening builds every page of the window, which takes long on a loaded machine.
        QTRY_VERIFY2_WITH_TIMEOUT(!visibleWindowNamed(QStringLiteral("Settings")).isEmpty(),
                                  qPrintable(program.output().right(900)), 2 * ProgramRun::kWindowTimeoutMs);
        // The window manager places the window on the next turn of the program's event loop.
        settings = settledWindowNamed(QStringLiteral("Settings"));
    }
};

QTEST_MAIN(TestSettingsRun)
#include "tst_settingsrun.moc"
