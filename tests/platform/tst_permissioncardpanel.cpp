/*
 * Shows a real panel and asks the X server, through the xprop tool, which properties the window
 * ended up with. It therefore needs a running window manager and xprop on the path.
 */
#include "x11/permissioncardpanel.h"
#include "x11/permissioncardscreen.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

namespace {

QString xprop(QWindow* window, const QString& property)
{
    QProcess process;
    process.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()), property});
    // A missing tool, a timeout or an error gives a text that none of the checks accept, so the
    // test fails instead of passing unseen.
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return QStringLiteral("<failed>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

}

// The card's panel under a real window manager.
class TestPermissionCardPanel : public QObject
{
    Q_OBJECT

private slots:
    void floatsOnEveryDesktopOutOfTheTaskBar()
    {
        const double height = QGuiApplication::primaryScreen()->geometry().height();
        PermissionCardPanel panel(QRectF(200, 150, 300, 120), 3);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // 4294967295 is the value that stands for all desktops. The window manager answers in its
        // own time, hence the repeated query.
        QTRY_VERIFY(xprop(&panel, QStringLiteral("_NET_WM_DESKTOP")).endsWith(QLatin1String("= 4294967295")));
        const QString state = xprop(&panel, QStringLiteral("_NET_WM_STATE"));
        for (const char* atom : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
            QVERIFY2(state.contains(QLatin1String(atom)), qPrintable(state));
        QVERIFY(xprop(&panel, QStringLiteral("_COMPTON_SHADOW")).endsWith(QLatin1String("= 0")));
        // y-up 150 from the bottom of the screen.
        QTRY_COMPARE(panel.geometry(), QRect(200, int(height) - 150 - 120, 300, 120));
        QCOMPARE(panel.frame(), QRectF(200, 150, 300, 120));
    }
};

QTEST_MAIN(TestPermissionCardPanel)
#include "tst_permissioncardpanel.moc"
