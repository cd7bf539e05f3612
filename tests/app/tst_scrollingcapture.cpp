#include "annotationfactory.h"
#include "captureflowtestsupport.h"
#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "otherclientwindow.h"
#include "scrollsessionstandin.h"
#include "settingsmanager.h"
#include "uitestsupport.h"
#include "xdotool.h"

#include "x11/xcbconnection.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlExpression>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The generation the controls read when they show.
class LifecycleStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qulonglong generation MEMBER generation NOTIFY changed)

public:
    // Tests assign this directly, which emits no changed(): a value the controls have already read
    // stays as it was until they read it again.
    qulonglong generation = 0;

signals:
    void changed();
};

namespace {

using Feedback = EditorTypes::ScrollFeedback;

// xdotool works in device pixels while Qt's positions are logical, so coordinates are scaled
// first: at a ratio of 1.5, 200 becomes "300".
QString native(double logical)
{
    return QString::number(qRound(logical * qApp->devicePixelRatio()));
}

// Takes a logical global position. Move and click go in one xdotool command, and the result covers
// that command only, so callers wait separately for the effect of the click.
bool clickAt(QPointF point)
{
    return xdotool({QStringLiteral("mousemove"), native(point.x()), native(point.y()), QStringLiteral("click"),
                    QStringLiteral("1")});
}

// The centre is taken in the item's own coordinates and then mapped, so it holds only for the
// window's position at the time of the call.
QPointF centreOf(const QQuickItem* item)
{
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2));
}

xcb_window_t inputFocus()
{
    // Asks the X server itself over a connection of its own, since the focus may belong to a
    // window Qt knows nothing about.
    XcbConnection connection;
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

// A colour of the theme as the controls' own file sees it.
QColor themeColour(QObject* hud, const char* name)
{
    // Evaluated in the context of the window, where the name Theme resolves. A name the theme
    // lacks gives an invalid QColor, which equals no valid colour.
    QQmlExpression expression(qmlContext(hud), hud, QStringLiteral("Theme.colors.") + QLatin1String(name));
    return expression.evaluate().value<QColor>();
}
}

class TestScrollingCapture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        // The environment takes bytes, hence encodeName(). Data and captures both land under
        // m_config, which is deleted with the test object.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("data"))));
        SettingsManager::instance()->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
    }

    // The settings object outlives each test and thePlacement() leaves the scale at 1.25. Without
    // this reset the literal heights such as 132 in later tests would not hold.
    void init() { SettingsManager::instance()->setUiScale(1.0); }

    void cleanup()
    {
        // The window goes before the engine that runs its QML, and the engine before the platform
        // object its context points to. All three may be null here, as after a test that never
        // called load().
        m_hud.reset();
        m_engine.reset();
        m_platform.reset();
    }

    void theWindow()
    {
        QVERIFY(load());
        QCOMPARE(m_hud->objectName(), QStringLiteral("scrollingCaptureHud"));
        QCOMPARE(m_hud->title(), QStringLiteral("Kestrelio Scrolling Capture"));
        const Qt::WindowFlags flags = m_hud->flags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        // Scrolling needs the focus to stay with the client being captured, so the controls must
        // not take it when clicked.
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(!m_hud->isVisible());
    }

    // The status line by feedback, with nothing stitched yet and with some.
    void theStatusLine_data()
    {
        QTest::addColumn<int>("feedback");
        QTest::addColumn<int>("stitched");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("dot");
        // The column holds an int, which theStatusLine() casts back to Feedback. That lets a row
        // pass a number with no named value.
        const auto row = [](const char* tag, Feedback feedback, int stitched, const QString& text, const char* dot) {
            QTest::newRow(tag) << int(feedback) << stitched << text << QByteArray(dot);
        };
        row("idle, none", Feedback::Idle, 0, "<b>Scroll to capture</b>", "foregroundMuted");
        row("idle, some", Feedback::Idle, 1200, "<b>Scroll to capture</b><br>1200 px captured", "foregroundMuted");
        row("capturing, none", Feedback::Capturing, 0, "<b>Capturing</b>", "success");
        row("capturing, some", Feedback::Capturing, 1200, "<b>Capturing</b><br>1200 px captured", "success");
        row("too fast, none", Feedback::TooFast, 0, "<b>Slow down</b><br>too fast to align frames", "warning");
        row("too fast, some", Feedback::TooFast, 1200, "<b>Slow down</b><br>1200 px captured, scroll slower", "warning");
        row("backward, none", Feedback::Backward, 0, "<b>Scroll forward</b><br>add more content", "warning");
        row("backward, some", Feedback::Backward, 1200, "<b>Scroll forward</b><br>1200 px captured, scroll forward", "warning");
        row("no new content, none", Feedback::NoNewContent, 0, "<b>No new content</b><br>keep scrolling", "foregroundMuted");
        row("no new content, some", Feedback::NoNewContent, 1200,
            "<b>No new content</b><br>1200 px captured, keep scrolling or click Done", "foregroundMuted");
        row("reached end, none", Feedback::ReachedEnd, 0, "<b>Reached end</b><br>click Done to finish", "success");
        row("reached end, some", Feedback::ReachedEnd, 1200, "<b>Reached end</b><br>1200 px captured, click Done to finish",
            "success");
        row("size limit, none", Feedback::SizeLimit, 0, "<b>Max size limit</b><br>click Done to finish", "warning");
        row("size limit, some", Feedback::SizeLimit, 1200, "<b>Max size limit</b><br>1200 px captured, click Done to finish",
            "warning");
        row("lost its place, none", Feedback::LostPlace, 0, "<b>Lost its place</b><br>scroll back to where it stopped",
            "warning");
        row("lost its place, some", Feedback::LostPlace, 1200,
            "<b>Lost its place</b><br>1200 px captured, scroll back to where it stopped", "warning");
        // A feedback value the controls do not know falls back to the idle text and colour, still
        // with the height line when something is stitched.
        row("unknown value, none", Feedback(42), 0, "<b>Scroll to capture</b>", "foregroundMuted");
        row("unknown value, some", Feedback(42), 7, "<b>Scroll to capture</b><br>7 px captured", "foregroundMuted");
    }

    void theStatusLine()
    {
        QFETCH(int, feedback);
        QFETCH(int, stitched);
        QFETCH(QString, text);
        QFETCH(QByteArray, dot);
        QVERIFY(load());
        // Must follow load(), which resets the session to idle with nothing stitched.
        m_session.set(800, 600, false, stitched, Feedback(feedback));
        QCOMPARE(item("scrollingStatusText")->property("text").toString(), text);
        // Polled until it matches, whereas the text and the visibility must already be right when
        // set() returns.
        QTRY_COMPARE(item("scrollingStatusDot")->property("color").value<QColor>(), themeColour(m_hud.get(), dot));
        // Placeholder and preview exclude each other. An item's visibility does not depend on its
        // window being shown, so this can be read while the window is still hidden.
        QCOMPARE(item("scrollingPlaceholder")->isVisible(), stitched == 0);
        QCOMPARE(item("scrollingPreviewImage")->isVisible(), stitched > 0);
        QCOMPARE(item("scrollingDoneButton")->isEnabled(), stitched > 0);
        if (stitched > 0) {
            // The field is written directly, so changed() has to be emitted by hand. The version
            // ends up in the URL: a new URL makes the image ask its provider again instead of
            // reusing the cached frame.
            m_session.previewVersion = 5;
            emit m_session.changed();
            QCOMPARE(item("scrollingPreviewImage")->property("source").toUrl(),
                     QUrl(QStringLiteral("image://scrollPreview/frame?v=5")));
        } else {
            QCOMPARE(item("scrollingPreviewImage")->property("source").toUrl(), QUrl());
        }
    }

    // Without a session: "Scroll to capture", the placeholder, Done disabled, no warning.
    void withoutASession()
    {
        QVERIFY(load(false));
        QCOMPARE(item("scrollingStatusText")->property("text").toString(), QStringLiteral("<b>Scroll to capture</b>"));
        QVERIFY(!item("scrollingDoneButton")->isEnabled());
        QVERIFY(item("scrollingCancelButton")->isEnabled());
        QVERIFY(item("scrollingPlaceholder")->isVisible());
        QVERIFY(!item("scrollingWarningPill")->isVisible());
        // The panel alone at scale 1, with no room added for the warning pill.
        QCOMPARE(m_hud->height(), 132);
    }

    // The warnings by region and fixed content: one line each, in one pill under the panel; the window
    // grows down by the pill and the gap.
    void theWarnings_data()
    {
        QTest::addColumn<QSize>("region");
        QTest::addColumn<bool>("fixedContent");
        QTest::addColumn<bool>("small");
        // Both limits are strict: 399 wide or 299 high is small, 400 x 300 is not.
        QTest::newRow("399 x 800") << QSize(399, 800) << false << true;
        QTest::newRow("800 x 299") << QSize(800, 299) << false << true;
        QTest::newRow("400 x 300") << QSize(400, 300) << false << false;
        // A zero means the dimension is not known and raises no warning by itself. The other one
        // still counts, so 0 x 299 is small because of its height.
        QTest::newRow("no width reported") << QSize(0, 800) << false << false;
        QTest::newRow("no width, short") << QSize(0, 299) << false << true;
        QTest::newRow("no height, narrow") << QSize(399, 0) << false << true;
        QTest::newRow("nothing reported") << QSize(0, 0) << false << false;
        QTest::newRow("fixed content") << QSize(800, 600) << true << false;
        QTest::newRow("both") << QSize(399, 800) << true << true;
    }

    void theWarnings()
    {
        QFETCH(QSize, region);
        QFETCH(bool, fixedContent);
        QFETCH(bool, small);
        QVERIFY(load());
        m_hud->setProperty("anchorScreenY", 30);
        // Kept to show below that the pill extends the window downwards and does not move it.
        const int top = m_hud->y();
        QCOMPARE(top, 30 + 48);
        m_session.set(region.width(), region.height(), fixedContent, 0, Feedback::Capturing);
        QStringList lines;
        // The order matters: the size warning comes first and the two are joined by a newline into
        // one text.
        if (small)
            lines << QStringLiteral("Small selection region: width <400px or height <300px may not stitch reliably. "
                                    "Try a larger region.");
        if (fixedContent)
            lines << QStringLiteral("Fixed content detected: reselect a region containing only moving content.");
        QQuickItem* pill = item("scrollingWarningPill");
        QQuickItem* label = item("scrollingWarningText");
        QCOMPARE(pill->isVisible(), !lines.isEmpty());
        QCOMPARE(m_hud->y(), top);
        if (lines.isEmpty()) {
            QCOMPARE(m_hud->height(), 132);
            return;
        }
        QCOMPARE(label->property("text").toString(), lines.join(QLatin1Char('\n')));
        // lineCount includes wrapped lines, so it may exceed the number of warnings.
        QVERIFY(label->property("lineCount").toInt() >= lines.size());
        QCOMPARE(pill->y(), 132 + 6.0);
        // 10 px of padding above and below a content height of at least 14. A label 30 high gives
        // a pill of 50 and a window of 132 + 6 + 50 = 188.
        QCOMPARE(pill->height(), std::max(14.0, label->height()) + 20);
        QCOMPARE(m_hud->height(), qRound(132 + 6 + pill->height()));
        QCOMPARE(pill->width(), double(m_hud->width()));
        // Nothing of the text is cut off at the pill's edges.
        QVERIFY(label->y() + label->height() <= pill->height() - 10);
        QVERIFY(label->x() + label->width() <= pill->width() - 12);
    }

    // Centred on the anchor screen, 48 px (scaled) below its top.
    void thePlacement_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("screen");
        QTest::newRow("first screen") << 1.0 << QRect(0, 0, 1920, 1080);
        QTest::newRow("another screen") << 1.0 << QRect(1920, 120, 1280, 1024);
        QTest::newRow("scaled 1.25") << 1.25 << QRect(0, 0, 1920, 1080);
    }

    void thePlacement()
    {
        QFETCH(double, scale);
        QFETCH(QRect, screen);
        // Set before load(), so the controls are created at this scale.
        SettingsManager::instance()->setUiScale(scale);
        QVERIFY(load());
        m_hud->setProperty("anchorScreenX", screen.x());
        m_hud->setProperty("anchorScreenY", screen.y());
        m_hud->setProperty("anchorScreenWidth", screen.width());
        const int width = m_hud->width();
        // Halves round up, as Math.round does in QML. With a window 301 wide on the second screen,
        // (1280 - 301) / 2 = 489.5 becomes 490, so x is 2410.
        QCOMPARE(m_hud->x(), screen.x() + int(std::floor((screen.width() - width) / 2.0 + 0.5)));
        // At 1.25 the offset is 60 and the height below is 165.
        QCOMPARE(m_hud->y(), screen.y() + qRound(48 * scale));
        QCOMPARE(m_hud->height(), qRound(132 * scale));
        QQuickItem* done = item("scrollingDoneButton");
        const int inset = qRound(12 * scale);
        // The width follows the buttons, rounded up to a whole pixel.
        const double contentRight = done->mapToItem(nullptr, QPointF(done->width(), 0)).x() + inset;
        // Accepts only the next whole pixel: for a content edge at 300.4, 301 passes and both 300
        // and 302 fail.
        QVERIFY2(width >= contentRight && width < contentRight + 1, qPrintable(QString::number(contentRight)));
    }

    // Done is enabled once something is stitched and finalises with the generation of the show; Cancel
    // asks for the cancel. Clicks through the X server; the other client keeps the focus.
    void theButtons()
    {
        QVERIFY(load());
        OtherClientWindow other(QRect(0, 400, 300, 200));
        other.takeFocus();
        const xcb_window_t focused = inputFocus();
        // Has to be set before show(), when the controls take their copy.
        m_lifecycle.generation = 7;
        m_session.set(800, 600, false, 0, Feedback::Capturing);
        m_hud->setProperty("anchorScreenWidth", 1280);
        m_hud->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_hud.get()));
        QCOMPARE(m_hud->property("sessionGeneration").toDouble(), 7.0);
        // Moves on after the show. Done must still finalise with 7, which proves the copy is used
        // and not the current value.
        m_lifecycle.generation = 8;
        QQuickItem* done = item("scrollingDoneButton");
        QVERIFY(!done->isEnabled());
        QVERIFY(clickAt(centreOf(done)));
        // A click that must do nothing gives no event to wait for, so it gets a fixed time to
        // arrive before the list is checked.
        QTest::qWait(200);
        QVERIFY(m_session.finalized.isEmpty());

        m_session.set(800, 600, false, 640, Feedback::Capturing);
        QVERIFY(done->isEnabled());
        QVERIFY(clickAt(centreOf(done)));
        QTRY_COMPARE(m_session.finalized, QList<qulonglong>{7});

        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy cancel(m_hud.get(), SIGNAL(cancelRequested()));
        QVERIFY(clickAt(centreOf(item("scrollingCancelButton"))));
        QTRY_COMPARE(cancel.count(), 1);
        // Cancel must not finalise as well, and it only asks: the window is still visible at the
        // end.
        QCOMPARE(m_session.finalized.size(), 1);
        QCOMPARE(inputFocus(), focused);
        QVERIFY(m_hud->isVisible());
    }

    // Without a compositing manager the rounded corners would show black: the window is cut to its panels.
    void theWindowIsCutToItsShapeWithoutACompositor()
    {
        QVERIFY(load());
        // Narrow region and fixed content together, so that the pill shows and takes part in the
        // mask.
        m_session.set(399, 800, true, 0, Feedback::Capturing);
        m_hud->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_hud.get()));
        const QRegion mask = m_hud->mask();
        // With compositing the corners can be transparent, so no mask is set and the checks on its
        // shape do not apply.
        if (m_platform->isCompositingActive()) {
            QVERIFY(mask.isEmpty());
            return;
        }
        const int width = m_hud->width();
        QQuickItem* pill = item("scrollingWarningPill");
        QVERIFY(!mask.contains(QPoint(0, 0)));
        // The panel covers rows 0 to 131, so this is its bottom right pixel. The point (14, 0)
        // below must be in: the rounding ends by then.
        QVERIFY(!mask.contains(QPoint(width - 1, 131)));
        QVERIFY(mask.contains(QPoint(14, 0)));
        QVERIFY(mask.contains(QPoint(width / 2, 66)));
        // The gap between the panel and the pill is left out; the pill is in, without its corners.
        QVERIFY(!mask.contains(QPoint(width / 2, 134)));
        QVERIFY(mask.contains(QPoint(width / 2, int(pill->y()) + 1)));
        QVERIFY(!mask.contains(QPoint(0, int(pill->y()))));
        // Only corners and gap are cut, so the mask still reaches all four edges of the window.
        QCOMPARE(mask.boundingRect(), QRect(0, 0, width, m_hud->height()));
    }

    // The real road: the overlay lets the pointer through while scrolling, and a click on Done lands on
    // the controls above it; activating another client leaves them shown.
    void doneOverTheClickThroughOverlay()
    {
        CaptureFlowFixture flow;
        // Declared after the flow, so it runs first on any exit, including a failed check, while
        // the lifecycle still exists.
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.documents.shell.engine->rootContext()->setContextProperty(QStringLiteral("scrollSession"), &m_session);
        m_session.set(800, 600, false, 0, Feedback::Capturing);
        flow.initializer.startCapture(8, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QObject* overlay = flow.captureRoot;
        // The drag must wait for all three: frames, an enabled selection area and native input.
        // Sent earlier, it could be lost.
        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
        // Press, two moves and release in one command, selecting from (200, 300) to (700, 800) in
        // logical pixels.
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(200), native(300), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), native(400), native(500),
                         QStringLiteral("mousemove"), native(700), native(800), QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY(overlay->property("scrollCapturePending").toBool());
        QWindow* hud = flow.hud();
        QTRY_VERIFY(hud->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(hud));
        // The overlay is still up, so the later click on Done shows that it reaches the controls
        // and is not swallowed.
        QVERIFY(flow.overlay()->isVisible());
        QCOMPARE(hud->property("sessionGeneration").toDouble(), double(flow.lifecycle.generation()));

        OtherClientWindow other(QRect(0, 600, 300, 200));
        other.takeFocus();
        // Gives the controls time to react to the change of focus, since the check is that they do
        // not hide.
        QTest::qWait(300);
        QVERIFY(hud->isVisible());
        const xcb_window_t focused = inputFocus();

        m_session.set(800, 600, false, 640, Feedback::Capturing);
        QQuickItem* done = hud->findChild<QQuickItem*>(QStringLiteral("scrollingDoneButton"));
        QVERIFY(done->isEnabled());
        QVERIFY(clickAt(centreOf(done)));
        QTRY_COMPARE(m_session.finalized, QList<qulonglong>{flow.lifecycle.generation()});
        QCOMPARE(inputFocus(), focused);
        QVERIFY(hud->isVisible());
        m_session.finalized.clear();
    }

private:
    // The controls in an engine of their own, bound to the stand-in session, or to none.
    bool load(bool withSession = true)
    {
        m_engine = UiTest::makeEngine();
        m_platform = std::make_unique<CrossPlatformManager>(new FakeCaptureEngine);
        // The engine takes ownership of the provider.
        m_engine->addImageProvider(QStringLiteral("scrollPreview"), new ScrollPreviewImageProvider);
        // The context properties are set before the component is created, so its bindings find
        // these names on their first evaluation.
        QQmlContext* context = m_engine->rootContext();
        context->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
        context->setContextProperty(QStringLiteral("captureLifecycle"), &m_lifecycle);
        // Without a session the name still exists but is null, which is the case the QML has to
        // cope with.
        context->setContextProperty(QStringLiteral("scrollSession"), withSession ? &m_session : nullptr);
        m_session.set(0, 0, false, 0, Feedback::Idle);
        m_session.finalized.clear();
        QQmlComponent component(m_engine.get(), QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/ScrollingCapture.qml")));
        // The caller owns what create() returns. A component that fails to load gives null, and
        // then its errors are printed and the result is false.
        m_hud.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!m_hud)
            qWarning().noquote() << component.errorString();
        return m_hud != nullptr;
    }

    // Null when no item has that object name. Callers use the result at once, and m_hud itself
    // must be set, so a test has to check load() first.
    QQuickItem* item(const char* name) const { return m_hud->findChild<QQuickItem*>(QLatin1String(name)); }

    // Members are destroyed from last to first, which gives the same order as cleanup(): window,
    // engine, platform, and only then the objects the context refers to.
    QTemporaryDir m_config;
    ScrollSessionStandIn m_session;
    LifecycleStandIn m_lifecycle;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_hud;
};

// Supplies main() with the application object. The moc include after it is needed because the
// Q_OBJECT classes are defined in a source file.
QTEST_MAIN(TestScrollingCapture)
#include "tst_scrollingcapture.moc"
