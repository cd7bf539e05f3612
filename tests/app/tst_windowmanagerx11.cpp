#include "annotationfactory.h"
#include "documentshelltestsupport.h"
#include "hotkeyids.h"
#include "otherclientwindow.h"
#include "settingsmanager.h"
#include "x11testsupport.h"
#include "x11queries.h"

#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace {

// The window manager answers activation requests late while the machine is busy running other tests.
constexpr int kWindowManagerTimeoutMs = 15000;

// The rectangle a placement line asked for ("... requested 310,165 1300x750; screen ...").
QRect requestedRect(const QStringList& placementLines)
{
    const QRegularExpression requested(QStringLiteral("requested (-?\\d+),(-?\\d+) (\\d+)x(\\d+);"));
    for (const QString& line : placementLines) {
        const QRegularExpressionMatch match = requested.match(line);
        if (match.hasMatch())
            return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt()};
    }
    return {};
}

}

// The editor and the first-capture prompt on a real X server under openbox.
class TestWindowManagerX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
    }

    void theShownEditorEndsAtItsRectangle()
    {
        DocumentShell fixture;
        const UiTest::LogCollector& log = fixture.shell.log;
        QCursor::setPos(QPoint(700, 500));
        fixture.shell.manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("shown")), QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QRect requested = requestedRect(log.linesOf(QStringLiteral("EditorPlacement")));
        QVERIFY(requested.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(X11TestSupport::xwininfoGeometry(editor), requested, kWindowManagerTimeoutMs);
        QTRY_VERIFY(log.linesOf(QStringLiteral("EditorPlacement")).size() == 2);
    }

    void escapeClosesTheFirstCapturePromptFromAnywhere()
    {
        SettingsManager::instance()->setHotkey(HotkeyIds::RegionCapture, QStringLiteral("Ctrl+Shift+2"));
        DocumentShell fixture;
        OtherClientWindow other(QRect(50, 50, 300, 200));
        QVERIFY(other.isValid());
        fixture.shell.manager->showFirstCapturePrompt();
        QWindow* prompt = DocumentShell::windowTitled(QStringLiteral("Take your first screenshot"));
        QVERIFY(QTest::qWaitForWindowExposed(prompt));

        // While the prompt is up, Escape belongs to this program.
        std::unique_ptr<QProcess> rival = X11TestSupport::startEscapeGrabbingClient();
        QVERIFY(rival == nullptr);
        other.takeFocus();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_VERIFY_WITH_TIMEOUT(!prompt->isVisible(), kWindowManagerTimeoutMs);

        // Once it has gone, another program can have the key.
        QTRY_VERIFY((rival = X11TestSupport::startEscapeGrabbingClient()) != nullptr);
        X11TestSupport::stopGrabbingClient(rival);
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestWindowManagerX11)
#include "tst_windowmanagerx11.moc"
