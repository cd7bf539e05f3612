/*
 * Drives the permissions window with xdotool's pointer and reads the outcome back from the X
 * server and from QML item properties. Before a test, init() builds a new shell and platform
 * manager and shows the window; cleanup() takes them down again in a fixed order. The tests find
 * their items through part() and turn item coordinates into screen positions for the pointer.
 * Window manager and server work asynchronously, so most results are polled for up to 30 seconds.
 */
#include "crossplatformmanager.h"
#include "shelltestsupport.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>

using WindowType = WindowManager::WindowType;

namespace {

using X11TestSupport::normalHintsSize;
using X11TestSupport::themeVariant;

// Moves the pointer and gives the window a moment to see it arrive.
void pointerTo(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    // qWait() runs the event loop, so enter and move events are handled before the caller's next
    // step.
    QTest::qWait(100);
}

QPoint centreOf(const QQuickItem* item)
{
    // xdotool takes screen positions, so the local centre is mapped out of the window: a 40 by 20
    // item gives (20, 10) plus its place on screen.
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}

// The permissions window the shell loads, on the X11 backends under openbox: its fixed size hints, the theme
// variant it announces, its title strip as the drag area, its close button, and the player under the real
// pointer.
class TestPermissionsWindowX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The X properties and server geometry read below exist only under the xcb platform
        // plugin.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    void init()
    {
        m_shell = std::make_unique<ShellFixture>();
        m_platform = std::make_unique<CrossPlatformManager>();
        // Set before registerRoot() loads the QML, so a binding that names platformManager finds
        // it on its first evaluation.
        m_shell->engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
        m_window = qobject_cast<QQuickWindow*>(m_shell->registerRoot(WindowType::Permissions, "ui/PermissionsWindow.qml"));
        QVERIFY(m_window);
        m_shell->manager->setPermissionsWindowSupported(true);
        m_shell->manager->showPermissionsWindow(QString());
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        // The engine's context holds a bare pointer to the platform manager, so the shell goes
        // first. Destroying the members in reverse order would do the opposite.
        m_window = nullptr;
        m_shell.reset();
        m_platform.reset();
    }

    // Both permissions held: the thumbnailer's row is the one selected, the other two granted.
    void theX11RowsAreGranted()
    {
        QVERIFY(!m_platform->needsPermissions());
        QCOMPARE(m_window->property("selectedIndex").toInt(), 2);
        for (const char* row : {"stepRow_screen-recording", "stepRow_accessibility"})
            QVERIFY2(part(row)->property("granted").toBool(), row);
        QVERIFY(!part("stepRow_extension")->property("granted").toBool());
    }

    void itCannotBeResized()
    {
        // The hints may reach the server after the window is exposed, so wait for them before the
        // single reading that both comparisons share.
        QTRY_VERIFY_WITH_TIMEOUT(!normalHintsSize(X11TestSupport::xprop(m_window, QStringLiteral("WM_NORMAL_HINTS")),
                                                  QStringLiteral("minimum")).isEmpty(), 30000);
        const QString hints = X11TestSupport::xprop(m_window, QStringLiteral("WM_NORMAL_HINTS"));
        // Equal minimum and maximum sizes are how an X11 client tells the window manager that its
        // size is fixed.
        QCOMPARE(normalHintsSize(hints, QStringLiteral("minimum")), QSize(960, 530));
        QCOMPARE(normalHintsSize(hints, QStringLiteral("maximum")), QSize(960, 530));
        QTRY_COMPARE_WITH_TIMEOUT(X11TestSupport::serverGeometry(m_window).size(), QSize(960, 530), 30000);
    }

    void theThemeVariantFollowsTheTheme()
    {
        QObject* theme = UiTest::themeOf(*m_shell->engine);
        QVERIFY(theme);
        const QString start = theme->property("currentTheme").toString();
        QTRY_COMPARE_WITH_TIMEOUT(themeVariant(m_window), start, 30000);
        // Picks the theme that is not current, so the call brings a real change: dark gives light,
        // anything else gives dark.
        const QString other = start == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
        QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, other));
        // Compared at once, not polled: the window property has to follow the theme without delay.
        QCOMPARE(themeVariant(m_window), other);
        QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, start));
        QCOMPARE(themeVariant(m_window), start);
    }

    // A drag on the title strip moves the window; its close button hides it and tells the window manager.
    void theTitleStripMovesAndCloses()
    {
        QQuickItem* strip = part("titleStrip");
        QTRY_VERIFY_WITH_TIMEOUT(X11TestSupport::serverGeometry(m_window).isValid(), 30000);
        const QRect before = X11TestSupport::serverGeometry(m_window);
        const QPoint start = strip->mapToGlobal(QPointF(300, strip->height() / 2)).toPoint();
        pointerTo(start);
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(200);
        // Five moves of (-20, 16) end at (-100, 80) from the start, the offset expected of the
        // window below. Comparing the whole rectangle also shows that the size stayed.
        for (int step = 1; step <= 5; ++step)
            pointerTo(start + QPoint(-20, 16) * step);
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTest::qWait(200);
        QTRY_COMPARE_WITH_TIMEOUT(X11TestSupport::serverGeometry(m_window), before.translated(-100, 80), 30000);

        QSignalSpy dismissed(m_shell->manager.get(), &WindowManager::permissionsDismissed);
        QQuickItem* close = part("closeButton");
        // The centre is worked out after the drag, since the button has moved with the window.
        pointerTo(centreOf(close));
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 30000);
        QCOMPARE(dismissed.count(), 1);
    }

    // A click on the player plays the clip; the bar fades once the pointer has left and shows again when
    // it comes back.
    void thePlayerUnderThePointer()
    {
        QQuickItem* clickArea = part("playerClickArea");
        QObject* view = part("clipView");
        QQuickItem* bar = part("timelineBar");
        pointerTo(clickArea->mapToGlobal(QPointF(240, 100)).toPoint());
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT(view->property("playing").toBool(), 30000);
        QCOMPARE(bar->opacity(), 1.0);
        pointerTo(m_window->mapToGlobal(QPoint(10, 300)));
        // The end of the fade is seen by the bar turning invisible, not by its opacity.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 30000);
        pointerTo(clickArea->mapToGlobal(QPointF(240, 100)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(bar->opacity(), 1.0, 30000);
        QVERIFY(view->property("playing").toBool());
    }

private:
    // Finds an item by name or aborts the run, so callers use the result without a null check.
    // QVERIFY would not compile here, as it returns without a value.
    QQuickItem* part(const char* name) const
    {
        QQuickItem* found = findItem(m_window->contentItem(), QString::fromLatin1(name));
        if (!found)
            qFatal("No item named %s", name);
        return found;
    }

    QTemporaryDir m_config;
    std::unique_ptr<ShellFixture> m_shell;
    std::unique_ptr<CrossPlatformManager> m_platform;
    // Not owned: it is valid from init() until cleanup() resets the shell.
    QQuickWindow* m_window = nullptr;
};

QTEST_MAIN(TestPermissionsWindowX11)
#include "tst_permissionswindowx11.moc"
