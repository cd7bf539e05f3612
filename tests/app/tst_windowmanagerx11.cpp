#include "annotationfactory.h"
#include "documentshelltestsupport.h"
#include "editorrenderrehearsal.h"
#include "hotkeyids.h"
#include "otherclientwindow.h"
#include "settingsmanager.h"
#include "x11testsupport.h"
#include "x11queries.h"

#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>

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

// One line of what xwininfo says of the window ("Map State", "Override Redirect State").
QString xwininfoField(const QWindow* window, const QString& field)
{
    const QString info = X11TestSupport::commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"),
                                                                                   QString::number(window->winId())});
    return QRegularExpression(field + QStringLiteral(":\\s+(\\S+)")).match(info).captured(1);
}

bool coversAScreen(const QRect& rect)
{
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(rect))
            return true;
    }
    return false;
}

// Where the window stood each time the render thread took in a frame, recorded while the GUI thread waits.
class FrameGeometries
{
public:
    explicit FrameGeometries(QQuickWindow* window)
    {
        QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [this, window] {
            const QMutexLocker locker(&m_mutex);
            m_rects.append(window->geometry());
        }, Qt::DirectConnection);
    }

    QList<QRect> rects() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_rects;
    }

private:
    mutable QMutex m_mutex;
    QList<QRect> m_rects;
};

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
        // Made for the document, it shows once it has drawn it unseen.
        QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), kWindowManagerTimeoutMs);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QRect requested = requestedRect(log.linesOf(QStringLiteral("EditorPlacement")));
        QVERIFY(requested.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(X11TestSupport::xwininfoGeometry(editor), requested, kWindowManagerTimeoutMs);
        QTRY_VERIFY(log.linesOf(QStringLiteral("EditorPlacement")).size() == 2);
    }

    // The prewarmed editor draws its first frames off every screen, mapped past the window manager with
    // nothing of it to see: a blank one, then a document of its own; then it goes back unmapped onto
    // the screen it came from and lets go of its graphics and the document. Once shown, before its first
    // frame, while it draws, or after it, it is an ordinary window of the window manager with the document
    // shown in it, placed where it was asked to be.
    void thePrewarmedEditorDrawsUnseen_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("left to finish") << QStringLiteral("after");
        QTest::newRow("shown before its first frame") << QStringLiteral("before");
        QTest::newRow("shown while drawing") << QStringLiteral("while");
    }

    void thePrewarmedEditorDrawsUnseen()
    {
        QFETCH(QString, shown);
        DocumentShell fixture;
        const UiTest::LogCollector& log = fixture.shell.log;
        fixture.shell.manager->prewarmEditorWindow();
        auto* editor = qobject_cast<QQuickWindow*>(DocumentShell::editorRoot());
        QVERIFY(editor);
        const FrameGeometries frames(editor);
        QTRY_VERIFY(editor->findChild<EditorRenderRehearsal*>());
        const QPointer<EditorRenderRehearsal> rehearsal = editor->findChild<EditorRenderRehearsal*>();
        QVERIFY(rehearsal->isRehearsing());
        QPointer<QObject> drawn;
        if (shown != QLatin1String("before")) {
            QTRY_VERIFY(editor->property("document").value<QObject*>());
            drawn = editor->property("document").value<QObject*>();
            // A capture of the whole screen, its canvas zoomed out to fit as an open shows one.
            QVERIFY(editor->property("needsZoomAdjustment").toBool());
            QVERIFY(editor->property("optimalZoom").toDouble() < 1.0);
        }
        if (shown == QLatin1String("after")) {
            QTRY_VERIFY_WITH_TIMEOUT(rehearsal.isNull(), 60000);
            QCOMPARE(fixture.shell.managerLineCount(QStringLiteral("Editor drawn unseen before its first show")), 1);
            QVERIFY(frames.rects().size() >= 2);
            for (const QRect& rect : frames.rects())
                QVERIFY2(!coversAScreen(rect), qPrintable(QStringLiteral("drawn at %1,%2").arg(rect.x()).arg(rect.y())));
            QVERIFY(!editor->isVisible());
            // Hidden again, it holds no scene graph or context, and keeps them across hides as before.
            QVERIFY(!editor->isSceneGraphInitialized());
            QVERIFY(editor->isPersistentSceneGraph() && editor->isPersistentGraphics());
            QCOMPARE(editor->property("document").value<QObject*>(), nullptr);
            QTRY_VERIFY(drawn.isNull());
            QVERIFY(coversAScreen(editor->geometry()));
            QCOMPARE(xwininfoField(editor, QStringLiteral("Map State")), QStringLiteral("IsUnMapped"));
            QCOMPARE(xwininfoField(editor, QStringLiteral("Override Redirect State")), QStringLiteral("no"));
        }

        QCursor::setPos(QPoint(700, 500));
        Document* document = fixture.cleanDocument(QStringLiteral("shown"));
        fixture.shell.manager->showDocumentInEditor(document, QRect());
        QVERIFY(rehearsal.isNull() || !rehearsal->isRehearsing());
        QVERIFY(fixture.shell.manager->isDocumentOpenInEditor(document));
        QTRY_VERIFY(drawn.isNull());
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QCOMPARE(editor->contentItem()->opacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(X11TestSupport::windowTitles().contains(editor->title()), kWindowManagerTimeoutMs);
        QCOMPARE(xwininfoField(editor, QStringLiteral("Override Redirect State")), QStringLiteral("no"));
        const QRect requested = requestedRect(log.linesOf(QStringLiteral("EditorPlacement")));
        QVERIFY(requested.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(X11TestSupport::xwininfoGeometry(editor), requested, kWindowManagerTimeoutMs);
        // Nothing of the drawing comes back later.
        QTest::qWait(500);
        QCOMPARE(editor->property("document").value<QObject*>(), document);
        QCOMPARE(editor->contentItem()->opacity(), 1.0);
    }

    // With a document open, whose editor builds what the drawing would, the prewarmed editor is not drawn:
    // an open during its drawing would wait for it.
    void thePrewarmedEditorIsNotDrawnWhileADocumentIsOpen()
    {
        DocumentShell fixture;
        QVERIFY(fixture.cleanDocument(QStringLiteral("open")));
        fixture.shell.manager->prewarmEditorWindow();
        auto* editor = qobject_cast<QQuickWindow*>(DocumentShell::editorRoot());
        QVERIFY(editor);
        // Past the wait for a free GUI thread.
        QTest::qWait(1500);
        QVERIFY(!editor->findChild<EditorRenderRehearsal*>());
        QCOMPARE(fixture.shell.managerLineCount(QStringLiteral("Drawing the editor unseen ahead of its first show")), 0);
        QVERIFY(!editor->isSceneGraphInitialized());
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
