/*
 * Checks how EditorPresentation sizes, places, shows and closes an editor window, using a small
 * QML window that counts the calls made on it. A table test feeds in a pointer position, an
 * earlier geometry and a content size, then compares the geometry, size limits and zoom
 * properties. Further tests read the log lines, the warnings for unusable windows and the close
 * path. The tests share one QML engine, built before the first of them, and the pointer position,
 * which is set before a placement that depends on it.
 */
#include "editorpresentation.h"
#include "logger.h"
#include "uitestsupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// An editor root as the window manager sees it: the two zoom properties (optimalZoom starts at -1 so
// that a write shows), and its viewport requests and close requests counted.
const QByteArray kEditorStandIn = "import QtQuick\n"
                                  "Window {\n"
                                  "    property bool needsZoomAdjustment: false\n"
                                  "    property real optimalZoom: -1\n"
                                  "    property int viewportRequests: 0\n"
                                  "    property int closings: 0\n"
                                  "    onClosing: closings++\n"
                                  "    function requestViewportInitialization() { viewportRequests++ }\n"
                                  "}\n";

// Returns null when no screen has that name.
QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen->name() == name)
            return screen;
    }
    return nullptr;
}

// An unknown name gives (0, 0), a point that lies on none of the three screens described below.
QPoint centreOfScreen(const QString& name)
{
    QScreen* screen = screenNamed(name);
    return screen ? screen->geometry().center() : QPoint();
}

}

// Runs on three offscreen screens: "laptop" 1440x875 at (0, 25), "wide" 2560x1415 at (1440, 0) with a
// pixel ratio of 2, and "small" 800x600 at (4000, 0).
class TestEditorPresentation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The expected rectangles hold only for this screen layout, so another count stops the run
        // here, before any placement is compared.
        QCOMPARE(QGuiApplication::screens().size(), 3);
        Logger::s_logLevel = Logger::Debug;
        m_engine = UiTest::makeEngine();
    }

    void sizesAndPlacesTheEditor_data()
    {
        QTest::addColumn<QString>("pointerScreen");
        QTest::addColumn<QRect>("visibleAt");
        QTest::addColumn<QRect>("previous");
        QTest::addColumn<QSize>("content");
        QTest::addColumn<QRect>("expected");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QSize>("maximum");
        QTest::addColumn<bool>("needsZoom");
        QTest::addColumn<double>("zoom");

        // Desired 2080x1300 is cut to 90 % of the usable area and centred on it.
        QTest::newRow("worked example") << "laptop" << QRect() << QRect() << QSize(1600, 1000)
                                        << QRect(72, 69, 1296, 787) << QSize(900, 600) << QSize(1440, 875) << true
                                        << 0.605385;
        // 200x100 asks for 260x130, which is raised to 900x600. Centred on "wide", that gives x =
        // 1440 + (2560 - 900) / 2 = 2270.
        QTest::newRow("small capture takes the lower bound") << "wide" << QRect() << QRect() << QSize(200, 100)
                                                             << QRect(2270, 407, 900, 600) << QSize(900, 600)
                                                             << QSize(2560, 1415) << false << -1.0;
        // 90 % of 800x600 is 720x540, less than the usual 900x600 minimum, so the minimum shrinks
        // with it.
        QTest::newRow("small screen caps the lower bound") << "small" << QRect() << QRect() << QSize(200, 100)
                                                           << QRect(4040, 30, 720, 540) << QSize(720, 540)
                                                           << QSize(800, 600) << false << -1.0;
        // The smaller ratio wins: 720 / 2080 = 0.346154 against 540 / 1300 = 0.415385.
        QTest::newRow("small screen, large capture") << "small" << QRect() << QRect() << QSize(1600, 1000)
                                                     << QRect(4040, 30, 720, 540) << QSize(720, 540) << QSize(800, 600)
                                                     << true << 0.346154;
        // 800x700 asks for 1040x910. The width fits within 1296, the height is cut to 787, and the
        // zoom is 787 / 910 = 0.864835.
        QTest::newRow("overflow in height only") << "laptop" << QRect() << QRect() << QSize(800, 700)
                                                 << QRect(200, 69, 1040, 787) << QSize(900, 600) << QSize(1440, 875)
                                                 << true << 0.864835;
        // The pointer is elsewhere: the visible editor keeps its centre and its screen, clamped.
        QTest::newRow("visible editor keeps its centre") << "laptop" << QRect(2000, 300, 1000, 700) << QRect()
                                                         << QSize(1600, 1000) << QRect(1460, 14, 2080, 1273)
                                                         << QSize(900, 600) << QSize(2560, 1415) << true << 0.979231;
        // Around the old centre near (3700, 1300), a 1300x910 window would start near (3050, 845)
        // and leave the screen. Clamping moves it to x = 4000 - 1300 = 2700 and y = 1415 - 910 =
        // 505.
        QTest::newRow("hidden editor reopens at its previous centre") << "laptop" << QRect()
                                                                      << QRect(3200, 900, 1000, 800) << QSize(1000, 700)
                                                                      << QRect(2700, 505, 1300, 910) << QSize(900, 600)
                                                                      << QSize(2560, 1415) << false << -1.0;
        // With no screen under the old centre, the pointer's screen is used and the window is
        // centred there: x = (1440 - 900) / 2 = 270.
        QTest::newRow("previous centre on no screen") << "laptop" << QRect() << QRect(-5000, -5000, 800, 600)
                                                      << QSize(200, 100) << QRect(270, 162, 900, 600) << QSize(900, 600)
                                                      << QSize(1440, 875) << false << -1.0;
    }

    void sizesAndPlacesTheEditor()
    {
        QFETCH(QString, pointerScreen);
        QFETCH(QRect, visibleAt);
        QFETCH(QRect, previous);
        QFETCH(QSize, content);
        QFETCH(QRect, expected);
        QFETCH(QSize, minimum);
        QFETCH(QSize, maximum);
        QFETCH(bool, needsZoom);
        QFETCH(double, zoom);

        std::unique_ptr<QQuickWindow> editor = makeEditor();
        QVERIFY(editor);
        // Only rows with a valid rectangle start from a window that is already on screen. It has
        // to be exposed before show() is called, or the row would test a first showing instead.
        if (visibleAt.isValid()) {
            editor->setScreen(QGuiApplication::screenAt(visibleAt.center()));
            editor->setGeometry(visibleAt);
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
        }
        QCursor::setPos(centreOfScreen(pointerScreen));
        int firstShows = 0;
        EditorPresentation::show(editor.get(), content, previous, [&firstShows](QWindow*) { ++firstShows; });

        QVERIFY(editor->isVisible());
        // The callback belongs to a hidden window's first showing. It must have run by the time
        // show() returns, and must not run for an editor that was already visible.
        QCOMPARE(firstShows, visibleAt.isValid() ? 0 : 1);
        QCOMPARE(editor->minimumSize(), minimum);
        QCOMPARE(editor->maximumSize(), maximum);
        QCOMPARE(editor->property("needsZoomAdjustment").toBool(), needsZoom);
        // Compared as text with six significant digits, because the table holds rounded ratios:
        // 787 / 1300 = 0.6053846... becomes 0.605385.
        QCOMPARE(QString::number(editor->property("optimalZoom").toDouble(), 'g', 6), QString::number(zoom, 'g', 6));
        QCOMPARE(editor->geometry(), expected);
        // Still 0 here, then 1 once the event loop has run: the viewport request has to be queued,
        // not made inside show().
        QCOMPARE(editor->property("viewportRequests").toInt(), 0);
        QTRY_COMPARE(editor->property("viewportRequests").toInt(), 1);
        // Checked again because the events handled while waiting could have moved or resized the
        // window.
        QCOMPARE(editor->geometry(), expected);
        QCOMPARE(editor->screen(), QGuiApplication::screenAt(expected.center()));
    }

    void theWorkedExampleIsLogged()
    {
        // Set up before show() is called, so that its first lines are collected too.
        UiTest::LogCollector log;
        std::unique_ptr<QQuickWindow> editor = makeEditor();
        QCursor::setPos(centreOfScreen("laptop"));
        EditorPresentation::show(editor.get(), QSize(1600, 1000), QRect());
        // The second placement line, "Settled", comes only after events have been processed, hence
        // the wait.
        QTRY_COMPARE(log.linesOf("EditorPlacement").size(), 2);

        QStringList manager;
        for (const QString& line : log.linesOf("WindowManager"))
            manager.append(line.section("] ", 2));
        QCOMPARE(manager, (QStringList{"showEditorWindow called with content size: 1600x1000",
                                       "Setting window size: 1296x787 (desired: 2080x1300, max: 1296x787)",
                                       "Zoom adjustment needed. Optimal zoom: 0.605385",
                                       "Successfully queued viewport initialization request"}));
        const QStringList placement = log.linesOf("EditorPlacement");
        QCOMPARE(placement.first().section("] ", 2), "Previous 0,0 0x0; requested 72,69 1296x787; screen laptop DPR 1");
        // Only the beginning is compared; what follows "frame " is left open.
        QVERIFY2(placement.last().section("] ", 2).startsWith("Settled 72,69 1296x787; frame "), qPrintable(placement.last()));
    }

    void aMissingWindowOrViewportRequestIsReported()
    {
        UiTest::LogCollector log;
        EditorPresentation::show(nullptr, QSize(100, 100), QRect());
        // A bare QQuickWindow has no requestViewportInitialization method, so the queued call
        // cannot be made. The window must still be shown at the minimum size, with a warning as
        // the only trace.
        QQuickWindow plain;
        QCursor::setPos(centreOfScreen("wide"));
        EditorPresentation::show(&plain, QSize(100, 100), QRect());
        QVERIFY(plain.isVisible());
        QCOMPARE(plain.size(), QSize(900, 600));
        QStringList warnings;
        for (const UiTest::LogLine& line : log.lines) {
            // The full text is cut after its third "] ", whereas the linesOf() results above are
            // cut after the second.
            if (line.type == QtWarningMsg && line.text.contains("[WindowManager]"))
                warnings.append(line.text.section("] ", 3));
        }
        QCOMPARE(warnings, (QStringList{"Editor window is null", "Failed to invoke requestViewportInitialization"}));
    }

    // A null window must be tolerated, and a window that was never shown must still get exactly
    // one closing signal, so that its QML handler can run.
    void closeReachesTheClosingHandlerOfANeverShownWindow()
    {
        std::unique_ptr<QQuickWindow> editor = makeEditor();
        EditorPresentation::close(nullptr);
        EditorPresentation::close(editor.get());
        QCOMPARE(editor->property("closings").toInt(), 1);
    }

private:
    // The caller owns the window, which outlives the local component but needs m_engine to stay
    // alive. The result is null if the QML fails to compile or its root is not a QQuickWindow.
    std::unique_ptr<QQuickWindow> makeEditor()
    {
        QQmlComponent component(m_engine.get());
        component.setData(kEditorStandIn, QUrl());
        return std::unique_ptr<QQuickWindow>(qobject_cast<QQuickWindow*>(component.create()));
    }

    // Outlives the windows, which are local to the test functions.
    std::unique_ptr<QQmlEngine> m_engine;
};

QTEST_MAIN(TestEditorPresentation)
#include "tst_editorpresentation.moc"
