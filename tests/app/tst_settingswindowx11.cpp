/*
 * Each test gets a fresh shell from init, which stores its settings window in m_settings and waits
 * until it is exposed; cleanup drops both. The tests change state through SettingsManager, the
 * theme object or the environment, drive the window or its dialogs, and read the result back from
 * QML properties, the settings or the X server. Dialog tests share one path: open, wait for
 * fileDialog to find a visible dialog, accept or reject, then wait for the setting and for the
 * dialog's destruction. Effects that arrive through the event loop or the X server are polled with
 * the QTRY macros.
 */
#include "crossplatformmanager.h"
#include "settingsmanager.h"
#include "shelltestsupport.h"
#include "x11queries.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QQmlContext>
#include <QSignalSpy>
#include <QTemporaryDir>

using WindowType = WindowManager::WindowType;

namespace {

using X11TestSupport::normalHintsSize;
using X11TestSupport::themeVariant;

// Whether the save directory field shows the path: whole, or its end after an ellipsis when it is too long.
bool fieldShows(const QQuickItem* field, const QString& path)
{
    // For the path /tmp/abc/def, a text of "…c/def" passes: mid(1) drops the ellipsis and the path
    // ends with "c/def". The size check turns down a lone ellipsis, since mid(1) would then be
    // empty and every path ends with an empty string.
    const QString text = field->property("text").toString();
    return text == path || (text.size() > 1 && text.startsWith(QChar(0x2026)) && path.endsWith(text.mid(1)));
}

// The one file dialog of the process, or null.
QFileDialog* fileDialog()
{
    // The list holds hidden widgets too, so callers test isVisible() to know that a dialog is
    // open.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(widget))
            return dialog;
    }
    // Null means that no file dialog object exists any more, which is more than being closed; the
    // tests wait for this at their end.
    return nullptr;
}

}

// The settings window the shell loads, on a real X server under openbox, in the shell's QApplication: the
// size hints that forbid a vertical resize, the theme variant it announces, its two file dialogs and the
// permission rows on the X11 backends.
class TestSettingsWindowX11 : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init, so the private configuration is in place before any shell
    // is built.
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // QFileDialog is a widget and needs a QApplication; a plain QGuiApplication would not do.
        QVERIFY(qobject_cast<QApplication*>(qApp));
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    // Qt Test calls this before each test function and again for each data row, so an accepted and
    // a cancelled row don't share a window.
    void init()
    {
        m_shell = std::make_unique<ShellFixture>();
        m_settings = qobject_cast<QQuickWindow*>(m_shell->registerRoot(WindowType::Settings, "ui/Settings.qml"));
        QVERIFY(m_settings);
        m_shell->manager->showWindow(WindowType::Settings);
        // The tests read X properties and send clicks, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_settings));
    }

    void cleanup()
    {
        // The pointer doesn't own the window; it is cleared before the shell goes, so that it
        // never dangles between tests.
        m_settings = nullptr;
        m_shell.reset();
    }

    void theHeightCannotBeResizedByHand()
    {
        // The hints reach the server some time after the window is shown, so the test polls until
        // a minimum size can be parsed.
        QTRY_VERIFY(!normalHintsSize(X11TestSupport::xprop(m_settings, QStringLiteral("WM_NORMAL_HINTS")),
                                     QStringLiteral("minimum")).isEmpty());
        // One reading serves both sizes, so minimum and maximum can't come from different moments.
        const QString hints = X11TestSupport::xprop(m_settings, QStringLiteral("WM_NORMAL_HINTS"));
        const QSize minimum = normalHintsSize(hints, QStringLiteral("minimum"));
        const QSize maximum = normalHintsSize(hints, QStringLiteral("maximum"));
        // Equal minimum and maximum heights are how a window tells the window manager that its
        // height is fixed. The width keeps a range, from 820 upwards.
        QCOMPARE(minimum.height(), maximum.height());
        QCOMPARE(minimum.height(), m_settings->height());
        QCOMPARE(minimum.width(), 820);
        QVERIFY2(maximum.width() > minimum.width(), qPrintable(hints));
    }

    void theThemeVariantFollowsTheTheme()
    {
        QObject* theme = UiTest::themeOf(*m_shell->engine);
        QVERIFY(theme);
        const QString start = theme->property("currentTheme").toString();
        // Compared without waiting: the variant must already be announced once the window is
        // exposed.
        QCOMPARE(themeVariant(m_settings), start);
        const QString other = start == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
        // The argument is wrapped in a QVariant because that is the parameter type of an untyped
        // QML function when it is invoked from C++.
        QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, other));
        QCOMPARE(theme->property("currentTheme").toString(), other);
        // The theme property changes within the call, but the window property is read back from
        // the X server, so this one is polled.
        QTRY_COMPARE(themeVariant(m_settings), other);
        // Going back checks both directions, whichever theme the run started with.
        QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, start));
        QTRY_COMPARE(themeVariant(m_settings), start);
    }

    void browseChoosesTheSaveFolder_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void browseChoosesTheSaveFolder()
    {
        QFETCH(bool, accept);
        QTemporaryDir start;
        QTemporaryDir other;
        // Set before the dialog opens, because the dialog must start in the current save folder.
        SettingsManager::instance()->setSaveDirectory(start.path());
        QQuickItem* field = findItem(m_settings->contentItem(), QStringLiteral("saveDirectoryField"));
        QVERIFY(field);
        QVERIFY2(fieldShows(field, start.path()), qPrintable(field->property("text").toString()));

        QVERIFY(clickItem(m_settings, QStringLiteral("browseSaveDirectoryButton")));
        QTRY_VERIFY(fileDialog() != nullptr && fileDialog()->isVisible());
        QFileDialog* dialog = fileDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Save Directory"));
        // isVisible() is only Qt's own view; the title list shows that the window has reached the
        // X server as well.
        QTRY_VERIFY(X11TestSupport::windowTitles().contains(QStringLiteral("Select Save Directory")));
        // Canonical paths are compared so that a symbolic link in the temporary path can't make
        // two names of one folder differ.
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(start.path()).canonicalPath());

        if (accept) {
            dialog->setDirectory(other.path());
            // QFileDialog declares accept() protected, so it is called by name through the
            // meta-object; reject() is public and can be called directly.
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        const QString expected = accept ? other.path() : start.path();
        QTRY_COMPARE(QDir(SettingsManager::instance()->saveDirectory()).canonicalPath(),
                     QDir(expected).canonicalPath());
        QTRY_VERIFY2(fieldShows(field, SettingsManager::instance()->saveDirectory()),
                     qPrintable(field->property("text").toString()));
        // A closed dialog goes: none is left for the window's destruction to trip over.
        QTRY_VERIFY(fileDialog() == nullptr);
    }

    void browseChoosesTheTextEditor_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    // The OCR service starts an executable or a desktop entry: the dialog offers desktop entries first.
    void browseChoosesTheTextEditor()
    {
        QFETCH(bool, accept);
        QTemporaryDir folder;
        const QString entry = folder.filePath(QStringLiteral("editor.desktop"));
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The cancelled row starts with a path already set, so a cancel that cleared or replaced
        // it would show.
        const QString previous = accept ? QString() : QStringLiteral("/usr/bin/true");
        SettingsManager::instance()->setOcrTextEditorPath(previous);
        // The dialog is opened straight from the window's property, without its page;
        // theOcrPageBrowsesForTheTextEditor covers the way through the button.
        auto* opener = m_settings->property("ocrEditorDialog").value<QObject*>();
        QVERIFY(opener);
        QVERIFY(QMetaObject::invokeMethod(opener, "open"));
        QTRY_VERIFY(fileDialog() != nullptr && fileDialog()->isVisible());
        QFileDialog* dialog = fileDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose Text Editor Application"));
        QCOMPARE(dialog->nameFilters(), QStringList({QStringLiteral("Applications (*.desktop)"), QStringLiteral("All files (*)")}));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QStringLiteral("/usr/share/applications"));

        if (accept) {
            dialog->setDirectory(folder.path());
            dialog->selectFile(entry);
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        const QString expected = accept ? entry : previous;
        QTRY_COMPARE(SettingsManager::instance()->ocrTextEditorPath(), expected);
        QTRY_VERIFY(fileDialog() == nullptr);
    }

    // The onboarding's Browse opens the same dialog in the save folder, not in the working directory.
    void theOnboardingBrowsesFromTheSaveFolder_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("accepted") << true;
        QTest::newRow("cancelled") << false;
    }

    void theOnboardingBrowsesFromTheSaveFolder()
    {
        QFETCH(bool, accept);
        QTemporaryDir start;
        QTemporaryDir other;
        SettingsManager::instance()->setSaveDirectory(start.path());
        // Were the two folders the same, a dialog opened in the working directory would pass the
        // directory check below.
        QVERIFY(QDir(start.path()).canonicalPath() != QDir::current().canonicalPath());
        m_shell->manager->showWindow(WindowType::Onboarding);
        auto* onboarding = qobject_cast<QQuickWindow*>(m_shell->manager->ensureOnboardingWindow());
        QVERIFY(onboarding);
        QVERIFY(QTest::qWaitForWindowExposed(onboarding));
        auto* opener = onboarding->findChild<QObject*>(QStringLiteral("saveDirDialog"));
        QVERIFY(opener);
        QVERIFY(QMetaObject::invokeMethod(opener, "open"));
        QTRY_VERIFY(fileDialog() != nullptr && fileDialog()->isVisible());
        QFileDialog* dialog = fileDialog();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Select Save Directory"));
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(start.path()).canonicalPath());

        if (accept) {
            dialog->setDirectory(other.path());
            QMetaObject::invokeMethod(dialog, "accept");
        } else {
            dialog->reject();
        }
        const QString expected = accept ? other.path() : start.path();
        QTRY_COMPARE(QDir(SettingsManager::instance()->saveDirectory()).canonicalPath(),
                     QDir(expected).canonicalPath());
        QTRY_VERIFY(fileDialog() == nullptr);
    }

    // The OCR page's "Browse…" maps the window's text editor dialog.
    void theOcrPageBrowsesForTheTextEditor()
    {
        showPage("ocr");
        // The click is retried, as the button may not be there right after the page is switched.
        QTRY_VERIFY(clickItem(m_settings, QStringLiteral("browseOcrEditorButton")));
        QTRY_VERIFY(fileDialog() != nullptr && fileDialog()->isVisible());
        QTRY_VERIFY(X11TestSupport::windowTitles().contains(QStringLiteral("Choose Text Editor Application")));
        fileDialog()->reject();
        QTRY_VERIFY(fileDialog() == nullptr);
    }

    // The facade's backends by session: X11 asks for neither permission; without X11 the null backends
    // grant neither and give their reason where macOS shows the drawn path.
    void thePermissionRowsFollowTheSession_data()
    {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("platformOverride");
        QTest::addColumn<QString>("screenRecording");
        QTest::addColumn<QString>("accessibility");
        QTest::addColumn<QString>("instructions");
        QTest::addColumn<QString>("hotkeyWarning");
        QTest::newRow("X11") << QByteArray("x11") << QByteArray() << "Granted" << "Granted"
                             << "Kestrelio needs no screen recording or accessibility permission on X11." << QString();
        QTest::newRow("Wayland") << QByteArray("wayland") << QByteArray() << "Required" << "Optional"
                                 << "Screen capture needs an X11 session; this session is Wayland."
                                 << "Global hotkeys need an X11 session; this session is Wayland.";
        QTest::newRow("null backends forced") << QByteArray("x11") << QByteArray("null") << "Required" << "Optional"
                                              << "Screen capture is turned off for this session."
                                              << "Global hotkeys are turned off for this session.";
        // With both conditions present, the Wayland reason wins over the one for forced null
        // backends.
        QTest::newRow("null backends forced on Wayland") << QByteArray("wayland") << QByteArray("null") << "Required" << "Optional"
                                                         << "Screen capture needs an X11 session; this session is Wayland."
                                 << "Global hotkeys need an X11 session; this session is Wayland.";
    }

    void thePermissionRowsFollowTheSession()
    {
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, platformOverride);
        QFETCH(QString, screenRecording);
        QFETCH(QString, accessibility);
        QFETCH(QString, instructions);
        QFETCH(QString, hotkeyWarning);
        // The old values are kept and put back right after the manager is constructed, so the
        // row's values hold only during its constructor and don't leak into later rows.
        const QByteArray session = qgetenv("XDG_SESSION_TYPE");
        const QByteArray override = qgetenv("KESTRELIO_PLATFORM");
        qputenv("XDG_SESSION_TYPE", sessionType);
        qputenv("KESTRELIO_PLATFORM", platformOverride);
        // The engine is its parent and destroys it together with the shell in cleanup.
        auto* platform = new CrossPlatformManager(m_shell->engine.get());
        qputenv("XDG_SESSION_TYPE", session);
        qputenv("KESTRELIO_PLATFORM", override);
        QCOMPARE(platform->needsPermissions(), screenRecording != QLatin1String("Granted"));
        // Set before the page is shown, so that the rows are read against this manager and not the
        // shell's own.
        m_shell->engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), platform);
        showPage("permissions");
        const QList<std::pair<const char*, QString>> rows{{"screenRecordingRow", screenRecording},
                                                          {"accessibilityRow", accessibility}};
        for (const auto& [row, expected] : rows) {
            QQuickItem* found = nullptr;
            // The macro evaluates its expression repeatedly, so the pointer is declared outside
            // and assigned inside; the extra parentheses mark the assignment as intended.
            QTRY_VERIFY((found = findItem(m_settings->contentItem(), QLatin1String(row))));
            // Both rows name their pill alike, so the search starts from the row and not from the
            // window.
            QQuickItem* pill = findItem(found, QStringLiteral("permissionPill"));
            QVERIFY(pill);
            QCOMPARE(pill->property("label").toString(), expected);
        }
        QQuickItem* text = findItem(m_settings->contentItem(), QStringLiteral("platformInstructions"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), instructions);
        QQuickItem* info = findItem(m_settings->contentItem(), QStringLiteral("permissionsInfo"));
        QVERIFY(info);
        QCOMPARE(info->property("tooltipText").toString(), instructions);

        // The region hotkey's badge names the session, not another application, when no hotkey can register.
        showPage("shortcuts");
        QQuickItem* region = nullptr;
        QTRY_VERIFY((region = findItem(m_settings->contentItem(), QStringLiteral("hotkeyRow_regionCapture"))));
        QQuickItem* badge = findItem(region, QStringLiteral("hotkeyConflictBadge"));
        QVERIFY(badge);
        QTRY_COMPARE(badge->property("warning").toString(), hotkeyWarning);
    }

private:
    // Only switches the tab and doesn't wait, so callers poll for the first item they need from
    // the page.
    void showPage(const char* tabId) { m_settings->setProperty("currentTabId", QString::fromLatin1(tabId)); }

    // Declared before the shell: members are destroyed in reverse order, so the folder outlives a
    // shell that is still alive at the end.
    QTemporaryDir m_config;
    std::unique_ptr<ShellFixture> m_shell;
    QQuickWindow* m_settings = nullptr;
};

// Creates the QApplication that initTestCase checks for, provided that the test is built with Qt
// Widgets.
QTEST_MAIN(TestSettingsWindowX11)
#include "tst_settingswindowx11.moc"
