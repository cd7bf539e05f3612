#include "annotationfactory.h"
#include "documentshelltestsupport.h"
#include "settingsmanager.h"
#include "wheelonscreen.h"
#include "xdotool.h"
#include "x11queries.h"

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

constexpr int kWindowManagerTimeoutMs = 15000;
const QColor kCaptureColour(230, 20, 200);

// What a person sees: the whole screen, as ImageMagick's import takes it.
QImage screenshot(const QString& path)
{
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb pixel, const QColor& colour, int tolerance)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
           && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// How many pixels of the area differ clearly from the colour: something is drawn there.
int drawnPixels(const QImage& image, const QRect& area, const QColor& ground)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(image.pixel(x, y), ground, 24) ? 0 : 1;
    }
    return count;
}

// The capture's run of pixels through a point on it, along the row and the column.
QRect captureExtent(const QImage& image, const QPoint& inside)
{
    int left = inside.x();
    int right = inside.x();
    int top = inside.y();
    int bottom = inside.y();
    while (left > 0 && near(image.pixel(left - 1, inside.y()), kCaptureColour, 16))
        --left;
    while (right < image.width() - 1 && near(image.pixel(right + 1, inside.y()), kCaptureColour, 16))
        ++right;
    while (top > 0 && near(image.pixel(inside.x(), top - 1), kCaptureColour, 16))
        --top;
    while (bottom < image.height() - 1 && near(image.pixel(inside.x(), bottom + 1), kCaptureColour, 16))
        ++bottom;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QQuickItem* editorItem(QWindow* editor, const QString& name)
{
    return findItem(qobject_cast<QQuickWindow*>(editor)->contentItem(), name);
}

// An item's rectangle on the screen, from the window's client area.
QRect onScreen(QQuickItem* item, const QRect& client)
{
    const QRectF scene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return scene.toRect().translated(client.topLeft());
}

}

// The editor as a new user meets it: a capture opened through the window manager into the real editor
// window under openbox, looked at on the screen in both themes, and closed with its close button.
class TestEditorLook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
    }

    void aCaptureInTheEditor_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }

    void aCaptureInTheEditor()
    {
        QFETCH(QString, theme);
        SettingsManager::instance()->setThemeMode(theme);
        DocumentShell fixture;
        const QString imagePath = fixture.folder.filePath(QStringLiteral("look.png"));
        QImage frame(900, 520, QImage::Format_RGB32);
        frame.fill(kCaptureColour);
        QVERIFY(frame.save(imagePath));
        Document* capture = fixture.documents.createDocumentFromImage(imagePath);
        capture->setFilePath(fixture.folder.filePath(QStringLiteral("look.kescapture")));
        QCursor::setPos(QPoint(960, 540));
        fixture.shell.manager->showDocumentInEditor(capture, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isActive(), kWindowManagerTimeoutMs);
        QTRY_VERIFY(editorItem(editor, QStringLiteral("zoomableCanvas"))->property("initialCenteringDone").toBool());
        QCOMPARE(editor->property("title").toString(), capture->title());

        // A save running in the background, so that its status shows.
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "3000");
        capture->saveAsync();
        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
        QTest::qWait(700);

        const QRect client = X11TestSupport::xwininfoGeometry(editor);
        QVERIFY(client.isValid());
        // KESTRELIO_EDITOR_SHOTS names a folder that keeps the screenshots for a person to look at.
        const QString shots = qEnvironmentVariable("KESTRELIO_EDITOR_SHOTS", m_shots.path());
        const QImage shot = screenshot(QDir(shots).filePath(theme + QStringLiteral(".png")));
        QVERIFY(!shot.isNull());
        const QColor background = editor->property("color").value<QColor>();
        const QColor surface = editorItem(editor, QStringLiteral("canvasArea"))->property("color").value<QColor>();
        QCOMPARE(background.lightness() < 128, theme == QLatin1String("dark"));

        // The title strip: the window's background, the wordmark in its middle, the zoom control at the
        // left, the menu and caption buttons at the right.
        const QRect strip = onScreen(editorItem(editor, QStringLiteral("titleBar")), client);
        QCOMPARE(strip.top(), client.top());
        QVERIFY(near(shot.pixel(strip.center().x() - 150, strip.top() + 3), background, 6));
        QVERIFY(drawnPixels(shot, onScreen(editorItem(editor, QStringLiteral("wordmark")), client), background) > 20);
        const QRect zoom = onScreen(editorItem(editor, QStringLiteral("leftZoomControl")), client);
        QVERIFY(zoom.left() - strip.left() < 20);
        QVERIFY(drawnPixels(shot, zoom, background) > 50);
        const QRect closeButton = onScreen(editorItem(editor, QStringLiteral("closeButton")), client);
        const QRect menuButton = onScreen(editorItem(editor, QStringLiteral("menuButton")), client);
        QVERIFY(strip.right() - closeButton.right() < 4);
        QVERIFY(menuButton.right() < closeButton.left());
        QVERIFY(drawnPixels(shot, closeButton, background) > 10);
        QVERIFY(drawnPixels(shot, menuButton, background) > 10);

        // Under the strip: the utility bar against the left edge, the capture bar against the right one,
        // the capture in the canvas, and the save status in the top-left corner.
        const QRect utility = onScreen(editorItem(editor, QStringLiteral("utilityBar")), client);
        const QRect captureBar = onScreen(editorItem(editor, QStringLiteral("captureBar")), client);
        QCOMPARE(utility.left(), client.left());
        QCOMPARE(captureBar.right(), client.right());
        QVERIFY(utility.top() > strip.bottom() && captureBar.top() > strip.bottom());
        QVERIFY(drawnPixels(shot, utility.adjusted(4, 4, -4, -4), surface) > 200);
        QVERIFY(drawnPixels(shot, captureBar.adjusted(4, 4, -4, -4), surface) > 200);
        const QRect canvas = onScreen(editorItem(editor, QStringLiteral("zoomableCanvas")), client);
        QVERIFY(near(shot.pixel(canvas.center()), kCaptureColour, 16));
        // The first view centres the capture in the canvas above the tool bar's band, at the window's final size.
        const QRect shown = captureExtent(shot, canvas.center());
        QVERIFY2(qAbs(shown.center().x() - canvas.center().x()) <= 2, qPrintable(QStringLiteral("%1 in %2").arg(
            shown.center().x()).arg(canvas.center().x())));
        QVERIFY(editorItem(editor, QStringLiteral("saveStatus"))->isVisible());
        QVERIFY(drawnPixels(shot, onScreen(editorItem(editor, QStringLiteral("saveStatusText")), client), surface) > 10);

        // Once saved, the close button closes the editor without asking and the document goes.
        QTRY_VERIFY_WITH_TIMEOUT(!capture->isSaving(), 10000);
        QSignalSpy destroyed(fixture.shell.manager.get(), &WindowManager::editorWindowDestroyed);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(closeButton.center().x()),
                         QString::number(closeButton.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE_WITH_TIMEOUT(destroyed.count(), 1, kWindowManagerTimeoutMs);
        QVERIFY(!fixture.documents.documents().contains(capture));
    }

    // With unsaved changes the close button asks first.
    void theCloseButtonAsksAboutUnsavedChanges()
    {
        DocumentShell fixture;
        Document* dirty = fixture.dirtyDocument(QStringLiteral("unsaved"));
        fixture.shell.manager->showDocumentInEditor(dirty, QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isActive(), kWindowManagerTimeoutMs);
        QTest::qWait(300);
        const QRect closeButton
            = onScreen(editorItem(editor, QStringLiteral("closeButton")), X11TestSupport::xwininfoGeometry(editor));
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(closeButton.center().x()),
                         QString::number(closeButton.center().y()), QStringLiteral("click"), QStringLiteral("1")}));
        QObject* dialog = editor->findChild<QObject*>(QStringLiteral("unsavedChangesDialog"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog->property("opened").toBool(), kWindowManagerTimeoutMs);
        QVERIFY(fixture.documents.documents().contains(dirty));
        QVERIFY(editor->isVisible());
    }

    // The colour selector shown for the arrow tool stands on the tool bar, the options panel below lifting
    // both: the wheel's base line runs along the bar's top edge, centred on the bar, in the items and on
    // the screen.
    void theColourSelectorStandsOnTheToolBar()
    {
        DocumentShell fixture;
        fixture.shell.manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("colours")), QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isActive(), kWindowManagerTimeoutMs);
        QTest::qWait(300);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("a")}));
        QTRY_VERIFY(editorItem(editor, QStringLiteral("toolbarContainer"))->property("isColorSelectorVisible").toBool());
        const QRect client = X11TestSupport::xwininfoGeometry(editor);
        const std::optional<WheelOnScreen::DrawnWheel> drawn = WheelOnScreen::settledWheel(client);
        QVERIFY2(drawn, "the colour wheel never came to rest on the screen");
        const QString shots = qEnvironmentVariable("KESTRELIO_EDITOR_SHOTS", m_shots.path());
        QVERIFY(!screenshot(QDir(shots).filePath(QStringLiteral("colourselector.png"))).isNull());

        const auto sceneRect = [editor](const char* name) {
            QQuickItem* item = editorItem(editor, QLatin1String(name));
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF toolbar = sceneRect("toolbar");
        QVERIFY(editorItem(editor, QStringLiteral("optionsPanel"))->property("shouldShow").toBool());
        QCOMPARE(sceneRect("colorSelector").bottom(), toolbar.top());
        QCOMPARE(sceneRect("colorWheel").bottom(), toolbar.top());
        const double ratio = editor->devicePixelRatio();
        const QPointF barTopCentre = QPointF(client.topLeft()) + QPointF(toolbar.center().x(), toolbar.top()) * ratio;
        QVERIFY2(qAbs(drawn->centre.y() - barTopCentre.y()) <= 1.5 * ratio
                     && qAbs(drawn->centre.x() - barTopCentre.x()) <= 1.5 * ratio,
                 qPrintable(QStringLiteral("wheel centred at (%1, %2), the bar's top edge centred at (%3, %4)")
                                .arg(drawn->centre.x()).arg(drawn->centre.y())
                                .arg(barTopCentre.x()).arg(barTopCentre.y())));
    }

    // A toast stacks in the upper-right corner under the title strip, clear of the menu and caption buttons.
    void aToastSitsBelowTheTitleStrip()
    {
        DocumentShell fixture;
        fixture.shell.manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("toasted")), QRect());
        QWindow* editor = DocumentShell::editorRoot();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QTRY_VERIFY_WITH_TIMEOUT(editor->isActive(), kWindowManagerTimeoutMs);
        QQuickItem* toasts = editorItem(editor, QStringLiteral("editorToasts"));
        QVERIFY(toasts != nullptr);
        QVERIFY(QMetaObject::invokeMethod(toasts, "addToast", Q_ARG(QVariant, QStringLiteral("Copied")),
                                          Q_ARG(QVariant, QStringLiteral("Copied to clipboard")), Q_ARG(QVariant, 0),
                                          Q_ARG(QVariant, 60000), Q_ARG(QVariant, QString())));
        QQuickItem* toast = nullptr;
        QTRY_VERIFY((toast = editorItem(editor, QStringLiteral("toast"))) != nullptr);
        QTest::qWait(400);
        const QRect client = X11TestSupport::xwininfoGeometry(editor);
        const QRect shown = onScreen(toast, client);
        const QRect strip = onScreen(editorItem(editor, QStringLiteral("titleBar")), client);
        QVERIFY(shown.isValid());
        QVERIFY2(shown.top() > strip.bottom(), qPrintable(QStringLiteral("toast top %1, strip bottom %2")
                                                              .arg(shown.top()).arg(strip.bottom())));
        for (const QString& button : {QStringLiteral("menuButton"), QStringLiteral("minimizeButton"),
                                      QStringLiteral("maximizeButton"), QStringLiteral("closeButton")})
            QVERIFY2(!shown.intersects(onScreen(editorItem(editor, button), client)), qPrintable(button));
        QVERIFY(strip.right() - shown.right() < 40);
        const QString shots = qEnvironmentVariable("KESTRELIO_EDITOR_SHOTS", m_shots.path());
        QVERIFY(!screenshot(QDir(shots).filePath(QStringLiteral("toast.png"))).isNull());
    }

    // What the utility bar's pin ends in: the export manager's pinned window with the written image.
    void aPinOpensThePinnedWindow()
    {
        DocumentShell fixture;
        fixture.shell.manager->showDocumentInEditor(fixture.cleanDocument(QStringLiteral("pinned")), QRect());
        QWindow* editor = DocumentShell::editorRoot();
        // Made for the document, it shows once it has drawn it unseen.
        QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible(), kWindowManagerTimeoutMs);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        const QString imagePath = fixture.folder.filePath(QStringLiteral("pin.png"));
        QImage pin(90, 52, QImage::Format_RGB32);
        pin.fill(kCaptureColour);
        QVERIFY(pin.save(imagePath));
        const QList<QWindow*> before = QGuiApplication::topLevelWindows();
        QVERIFY(QMetaObject::invokeMethod(editor, "createPinnedWindow", Q_ARG(QVariant, imagePath), Q_ARG(QVariant, 90),
                                          Q_ARG(QVariant, 52)));
        QTRY_VERIFY(fixture.shell.log.linesOf(QStringLiteral("Editor")).contains(
            QStringLiteral("[INFO] [Editor] Created pinned widget: 90x52")));
        QWindow* pinned = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (!before.contains(window) && window->isVisible())
                pinned = window;
        }
        QVERIFY(pinned != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(pinned));
        // Beside the editor's canvas on its screen, never over the image the editor shows.
        const QRect canvas = onScreen(editorItem(editor, QStringLiteral("zoomableCanvas")),
                                      X11TestSupport::xwininfoGeometry(editor));
        QTRY_VERIFY_WITH_TIMEOUT(!X11TestSupport::xwininfoGeometry(pinned).intersects(canvas), kWindowManagerTimeoutMs);
        QVERIFY(editor->screen()->availableGeometry().contains(X11TestSupport::xwininfoGeometry(pinned)));
        const QString shots = qEnvironmentVariable("KESTRELIO_EDITOR_SHOTS", m_shots.path());
        QVERIFY(!screenshot(QDir(shots).filePath(QStringLiteral("pin.png"))).isNull());
        // The pinned widget goes before the shell, which deletes every top-level window it finds.
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->windowHandle() == pinned)
                delete widget;
        }
    }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_shots;
};

QTEST_MAIN(TestEditorLook)
#include "tst_editorlook.moc"
