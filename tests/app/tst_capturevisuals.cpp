/*
 * Runs the capture overlay on a real display, steers it with xdotool pointer and key events, and
 * checks both the properties of its QML items and the pixels it draws. A test builds a
 * CaptureFlowFixture, starts a capture by mode number, waits until the overlay takes input or the
 * first frames are ready, and then acts. Tests of window hovering hand the fixture the platform's
 * capture engine, while those of the freeze use the fixture's fake engine, whose grabs can be held
 * and let go to stop between request and result. OverlayPicture turns one grabbed frame into
 * colour checks at logical points. Input arrives from another process, so its effects are awaited
 * with QTRY macros, and plain checks follow for what must already hold by then.
 */
#include "annotationfactory.h"
#include "captureflowtestsupport.h"
#include "namedclientwindow.h"
#include "otherclientwindow.h"
#include "platformfactory.h"
#include "uitestsupport.h"
#include "xdotool.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSGRendererInterface>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// How long the overlay and the other clients' windows may take to show under a loaded window manager.
constexpr int kWindowTimeoutMs = 30000;

// The shortest a 2500 ms hint may show by the wall clock.
constexpr qint64 kHintShownMinMs = 2350;

// The highlight's colour without its opacity, which isTinted() checks separately.
const QColor kAccent(0x16, 0x80, 0xA6);

// Turns a logical coordinate into the device pixels xdotool counts in: at a ratio of 1.5, logical
// 5 becomes 7.5 and is sent as "8".
QString native(double logical)
{
    return QString::number(qRound(logical * qApp->devicePixelRatio()));
}

// True means only that xdotool accepted the move; the overlay learns of it later, through its
// event loop.
bool moveTo(QPoint point)
{
    return xdotool({QStringLiteral("mousemove"), native(point.x()), native(point.y())});
}

// One xdotool call carries the whole gesture, with a stop halfway so that motion is seen while the
// button is down. Dividing by 2.0 keeps a half pixel until native() rounds: from 100 to 501 the
// middle is 300.5, which is 601 at a ratio of 2.
bool drag(QPoint from, QPoint to)
{
    return xdotool({QStringLiteral("mousemove"), native(from.x()), native(from.y()), QStringLiteral("mousedown"),
                    QStringLiteral("1"), QStringLiteral("mousemove"), native((from.x() + to.x()) / 2.0),
                    native((from.y() + to.y()) / 2.0), QStringLiteral("mousemove"), native(to.x()), native(to.y()),
                    QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Searches all descendants by objectName, so the name must match the QML exactly; the result is
// null when nothing of that name is a QQuickItem.
QQuickItem* layer(QObject* overlay, const char* name)
{
    return overlay->findChild<QQuickItem*>(QLatin1String(name));
}

// What the overlay draws, unpremultiplied, at a logical point.
class OverlayPicture
{
public:
    // The picture is fixed at construction and does not follow later changes. A check that waits
    // for drawing therefore builds a new OverlayPicture on each try, while a series of samples
    // shares one so that they all come from the same frame.
    explicit OverlayPicture(QWindow* overlay)
        : m_image(ownDrawing(qobject_cast<QQuickWindow*>(overlay)))
    {
    }

    // Scales by the image's own ratio, so (150, 199) reads pixel (300, 398) at a ratio of 2.
    // fromRgba keeps the alpha, which QColor's plain QRgb constructor would drop. The point must
    // lie inside the overlay.
    QColor at(QPoint logical) const
    {
        const double ratio = m_image.devicePixelRatio();
        return QColor::fromRgba(m_image.pixel(int(logical.x() * ratio), int(logical.y() * ratio)));
    }

    // The colour gets a wider tolerance than the alpha because unpremultiplying magnifies
    // rounding: at alpha 77, one stored step is 255 / 77, about 3.3 steps of colour. The alpha
    // limit also catches a tint laid twice, since 77 over 77 gives about 131.
    bool isTinted(QPoint logical) const
    {
        const QColor c = at(logical);
        return qAbs(c.alpha() - 77) <= 2 && qAbs(c.red() - kAccent.red()) <= 4 && qAbs(c.green() - kAccent.green()) <= 4
            && qAbs(c.blue() - kAccent.blue()) <= 4;
    }

    // Needs an alpha of exactly 0, so even the faintest drawing at the point fails.
    bool isClear(QPoint logical) const { return at(logical).alpha() == 0; }

private:
    // What the overlay draws itself, without the desktop its live backdrop shows beneath everything when
    // no compositing manager runs.
    static QImage ownDrawing(QQuickWindow* overlay)
    {
        // A missing backdrop is accepted, and the grab then goes ahead as it is.
        auto* backdrop = overlay->findChild<QQuickItem*>(QStringLiteral("liveBackdrop"));
        if (backdrop)
            backdrop->setVisible(false);
        // grabWindow() renders a frame before it returns, so the hidden backdrop is already absent
        // from it and can be shown again straight afterwards.
        const QImage image = overlay->grabWindow().convertToFormat(QImage::Format_ARGB32);
        if (backdrop)
            backdrop->setVisible(true);
        return image;
    }

    // Held in device pixels, with the ratio that at() needs stored in the image itself.
    QImage m_image;
};

// Puts the alpha first, so a failure message tells clear from tinted: nothing drawn reads
// "#00000000", the expected tint about "#4d1680a6".
QString describe(const QColor& colour)
{
    return colour.name(QColor::HexArgb);
}

// Gives the fake engine's screen one plain colour, so that a freeze grab lands.
void paintScreen(FakeCaptureEngine* engine, QColor colour)
{
    // The screen's geometry is logical and the still needs device pixels: 1280 x 800 at a ratio of
    // 2 makes a 2560 x 1600 image.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    QImage still(screen * qApp->devicePixelRatio(), QImage::Format_RGB32);
    still.fill(colour);
    // The frame, the screen and the area get the same still, so the colour does not depend on
    // which of them a grab delivers.
    engine->setFrameImage(still);
    engine->setScreenImage(still);
    engine->setAreaImage(still);
}

// Moves the pointer onto a point of a window until the overlay reports that window under it.
bool hover(QObject* overlay, QPoint point, qint64 windowId)
{
    // Alternates between 0 and 1 so that every round really moves the pointer; sending it to where
    // it already rests would cause no motion event. The pixel to the right of the point must thus
    // belong to the same window.
    int nudge = 0;
    return QTest::qWaitFor([&] {
        // Asked before moving, so the pointer rests once the window is reported. With no hovered
        // window the map is empty and the id reads as 0, so 0 must not be passed as the id to wait
        // for.
        if (overlay->property("hoveredWindow").toMap().value(QStringLiteral("windowId")).toLongLong() == windowId)
            return true;
        moveTo(point + QPoint(nudge, 0));
        nudge = 1 - nudge;
        return false;
    }, kWindowTimeoutMs);
}

// Starts a capture in the mode and, once the overlay aims, hovers a point of the window until the overlay
// reports that window under it: the overlay's root, or null when either did not happen.
QObject* startAndHover(CaptureFlowFixture& flow, int mode, QPoint point, qint64 windowId)
{
    // The overlay's root is read from the fixture only after the capture has started.
    flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
    QObject* overlay = flow.captureRoot;
    // An enabled selection area is the sign that the overlay is aiming; the pointer is not sent to
    // the window before that.
    const bool aiming = QTest::qWaitFor(
        [overlay] { return overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool(); },
        kWindowTimeoutMs);
    // hover() is skipped when the overlay never aimed. Each of the two waits has its own timeout,
    // so a failure can take up to twice kWindowTimeoutMs.
    return aiming && hover(overlay, point, windowId) ? overlay : nullptr;
}

// Builds a value for the overlay's hoveredWindow property by hand, under the same "windowId" key
// that hover() reads. It holds the full bounds only and says nothing of which parts of the window
// show.
QVariantMap windowRecord(qint64 id, const QRect& bounds, const QString& title, const QString& app)
{
    return {{QStringLiteral("windowId"), id}, {QStringLiteral("x"), bounds.x()}, {QStringLiteral("y"), bounds.y()},
            {QStringLiteral("width"), bounds.width()}, {QStringLiteral("height"), bounds.height()},
            {QStringLiteral("title"), title}, {QStringLiteral("appName"), app}};
}

}

// Each test owns its fixture and its client windows, so only the settings, the temporary directory
// and the pointer's position carry over from one test to the next.
class TestCaptureVisuals : public QObject
{
    Q_OBJECT

private slots:
    // The private configuration comes first, so that the settings changed afterwards land in the
    // temporary directory. A failure here makes Qt Test skip all the tests.
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("data"))));
        SettingsManager* settings = SettingsManager::instance();
        settings->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
        settings->setCaptureStorageFormat(QStringLiteral("png"));
    }

    // Runs before every test and every data row. The named client windows start at x 100 or
    // further right, so the pointer is over none of them when a capture begins and a hover has to
    // come from the test's own move.
    void init() { QVERIFY(moveTo(QPoint(5, 5))); }

    // Real windows: the back one partly covered by the front one is tinted only where it shows, in one
    // even tint across its parts; the label sits 4 px under its full bounds.
    void theHoveredWindowIsTintedWhereItShows()
    {
        // The back window covers x 100 to 499 and y 100 to 399, the front one x 300 to 699 and y
        // 200 to 499. They share x 300 to 499, y 200 to 399, which leaves an L-shaped part of the
        // back one showing; the samples count on the front one lying on top.
        const QRect backBounds(100, 100, 400, 300);
        const QRect frontBounds(300, 200, 400, 300);
        NamedClientWindow back(backBounds, 0xd02020, QStringLiteral("Back"), "Mapp");
        NamedClientWindow front(frontBounds, 0x2020d0, QStringLiteral("Front"), "Mapp");
        QVERIFY(back.waitUntilManaged(backBounds));
        QVERIFY(front.waitUntilManaged(frontBounds));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        // Cancels the capture even when a failed check returns early. Being declared after the
        // fixture, the guard runs before the fixture is destroyed.
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(1, QStringLiteral("hotkey"));
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay(), kWindowTimeoutMs));
        // The pixel checks that follow are meant for the OpenGL scene graph; on another backend
        // the test stops here.
        QCOMPARE(QQuickWindow::graphicsApi(), QSGRendererInterface::OpenGL);
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());

        QVERIFY(hover(overlay, QPoint(150, 150), qint64(back.id())));
        // hoveredWindow can change before the next frame is drawn, so the tint is waited for with
        // a fresh grab on each try.
        QTRY_VERIFY(OverlayPicture(flow.overlay()).isTinted(QPoint(150, 150)));
        OverlayPicture picture(flow.overlay());
        struct Sample { QPoint point; bool tinted; const char* where; };
        // The points lie on both sides of each seam. With rows 199 and 200 in different parts, a
        // gap between the parts would read as clear and an overlap as too opaque, and isTinted()
        // rejects both.
        const Sample samples[] = {
            {{150, 150}, true, "back only, top left"},
            {{450, 150}, true, "back only, above the front"},
            {{150, 350}, true, "back only, left of the front"},
            {{299, 199}, true, "the corner where both parts meet"},
            {{150, 199}, true, "last row of the upper part"},
            {{150, 200}, true, "first row of the lower part"},
            {{450, 350}, false, "under the front window"},
            {{300, 200}, false, "the front's corner"},
            {{650, 450}, false, "the front only"},
            {{50, 50}, false, "the desktop"},
        };
        for (const Sample& sample : samples) {
            // The message gives the sample's place and the colour found there, as the line number
            // is the same for all samples.
            QVERIFY2(sample.tinted ? picture.isTinted(sample.point) : picture.isClear(sample.point),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(sample.where), describe(picture.at(sample.point)))));
        }

        QQuickItem* label = layer(overlay, "windowLabel");
        QVERIFY(label->isVisible());
        QCOMPARE(label->property("windowLabelText").toString(), QStringLiteral("Mapp — Back"));
        // Counted from the full bounds, 404 here, although the front window hides the back one's
        // lower right part.
        QCOMPARE(label->y(), 100 + 300 + 4.0);
        // Centred under the full width: a label 120 px wide would start at 100 + 280 / 2 = 240.
        QCOMPARE(label->x(), 100 + (400 - label->width()) / 2);

        // Over the front window it is the one tinted, whole.
        QVERIFY(hover(overlay, QPoint(650, 450), qint64(front.id())));
        // This point lies in the shared area and was clear while the back window was hovered, so a
        // tint here proves that the highlight has moved.
        QTRY_VERIFY(OverlayPicture(flow.overlay()).isTinted(QPoint(450, 350)));
        const OverlayPicture frontPicture(flow.overlay());
        QVERIFY(frontPicture.isTinted(QPoint(650, 450)));
        QVERIFY(frontPicture.isClear(QPoint(150, 150)));
        QCOMPARE(label->property("windowLabelText").toString(), QStringLiteral("Mapp — Front"));
    }

    // The label by what the window tells of itself.
    void theLabelNamesTheWindow_data()
    {
        // The dash appears only between two names that are both there; a missing class or title
        // leaves the other one alone, with no separator.
        QTest::addColumn<QByteArray>("appClass");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("label");
        QTest::newRow("app and title") << QByteArray("Mapp") << QStringLiteral("Notes") << QStringLiteral("Mapp — Notes");
        QTest::newRow("app only") << QByteArray("Mapp") << QString() << QStringLiteral("Mapp");
        QTest::newRow("title only") << QByteArray() << QStringLiteral("Only a title") << QStringLiteral("Only a title");
    }

    void theLabelNamesTheWindow()
    {
        QFETCH(QByteArray, appClass);
        QFETCH(QString, title);
        QFETCH(QString, label);
        const QRect bounds(200, 150, 300, 200);
        NamedClientWindow window(bounds, 0x20a020, title, appClass);
        QVERIFY(window.waitUntilManaged(bounds));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        // The point is well inside the window, which covers x 200 to 499 and y 150 to 349.
        QObject* overlay = startAndHover(flow, 1, QPoint(300, 250), qint64(window.id()));
        QVERIFY(overlay);
        QQuickItem* windowLabel = layer(overlay, "windowLabel");
        QCOMPARE(windowLabel->property("windowLabelText").toString(), label);
        QQuickItem* text = layer(overlay, "windowLabelText");
        // The label grows with its text by a fixed 16 px across and 8 px down: a text of 90 x 15
        // gives a label of 106 x 23. Comparing with the implicit size also shows that the text was
        // not squeezed.
        QCOMPARE(windowLabel->width(), text->implicitWidth() + 16);
        QCOMPARE(windowLabel->height(), text->implicitHeight() + 8);
    }

    // Another program's title with markup in it shows as it is, and nothing is fetched from the address in it.
    void aTitleWithMarkupIsShownLiterally()
    {
        // Listens on a free port chosen by the system. The title carries that port, so an image
        // load started from the markup would connect here.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        int connections = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            // One signal may stand for several waiting connections, so the queue is emptied and
            // each one counted.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++connections;
                socket->close();
            }
        });
        const QString title = QStringLiteral("<b>x</b><img src=\"http://127.0.0.1:%1/p.png\">").arg(server.serverPort());
        const QRect bounds(200, 150, 300, 200);
        NamedClientWindow window(bounds, 0x20a020, title, "Mapp");
        QVERIFY(window.waitUntilManaged(bounds));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        QObject* overlay = startAndHover(flow, 1, QPoint(300, 250), qint64(window.id()));
        QVERIFY(overlay);
        QQuickItem* text = layer(overlay, "windowLabelText");
        QCOMPARE(text->property("text").toString(), QStringLiteral("Mapp — ") + title);
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay(), kWindowTimeoutMs));
        // Keeps the event loop running so that a load begun by the label would have time to
        // connect. Without the wait, a count of 0 would prove nothing.
        QTest::qWait(800);
        QCOMPARE(connections, 0);
        // Laid out as characters: one line as wide as the whole string, the tags included.
        QCOMPARE(text->property("lineCount").toInt(), 1);
        // Read as markup, the text would shrink to a few letters and an image; only the tags and
        // the address spelled out make it this wide.
        QVERIFY(text->implicitWidth() > 300);
    }

    // A window the platform gives no parts for is tinted whole; a label under a window at the screen's
    // bottom edge is left below the screen.
    void aWindowWithoutPartsIsTintedWhole()
    {
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(1, QStringLiteral("hotkey"));
        QObject* overlay = flow.captureRoot;
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay(), kWindowTimeoutMs));
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        const int bottom = flow.overlay()->height();
        // Ends exactly at the screen's bottom edge: on an overlay 800 px high it covers rows 700
        // to 799, and the label belongs at 804, outside the picture.
        const QRect bounds(200, bottom - 100, 300, 100);
        // Set directly, with no real window behind it, so that the overlay has a hovered window
        // but no list of visible parts, as the empty visibleRegionRects confirms.
        overlay->setProperty("hoveredWindow", windowRecord(0x7ffff0, bounds, QStringLiteral("T"), QStringLiteral("A")));
        QCOMPARE(overlay->property("visibleRegionRects").toList().size(), 0);
        QTRY_VERIFY(OverlayPicture(flow.overlay()).isTinted(QPoint(210, bottom - 90)));
        const OverlayPicture picture(flow.overlay());
        // Together with the first sample this checks opposite corners of the bounds; the two clear
        // points lie just outside the left and top edges.
        QVERIFY(picture.isTinted(QPoint(490, bottom - 2)));
        QVERIFY(picture.isClear(QPoint(190, bottom - 50)));
        QVERIFY(picture.isClear(QPoint(350, bottom - 102)));
        QQuickItem* label = layer(overlay, "windowLabel");
        QVERIFY(label->isVisible());
        QCOMPARE(label->y(), double(bottom + 4));

        // Null stands for no hovered window. The checks after it do not wait, because the bindings
        // on the property are evaluated as it is set.
        overlay->setProperty("hoveredWindow", QVariant::fromValue(nullptr));
        QVERIFY(!label->isVisible());
        QVERIFY(!layer(overlay, "windowHighlightCanvas")->isVisible());
        QCOMPARE(label->property("windowLabelText").toString(), QString());
    }

    // The delayed-window mode: the click that starts the countdown takes the highlight and the label away.
    void theCountdownTakesTheHighlightAway()
    {
        const QRect bounds(200, 150, 300, 200);
        NamedClientWindow window(bounds, 0x20a020, QStringLiteral("Later"), "Mapp");
        QVERIFY(window.waitUntilManaged(bounds));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        QObject* overlay = startAndHover(flow, 7, QPoint(300, 250), qint64(window.id()));
        QVERIFY(overlay);
        // Both must be showing first, or their absence after the click would mean nothing.
        QVERIFY(layer(overlay, "windowHighlightCanvas")->isVisible());
        QVERIFY(layer(overlay, "windowLabel")->isVisible());
        // Clicks where hover() left the pointer, which is still inside the window.
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(overlay->property("delayedCapturePending").toBool());
        // Checked without waiting: the highlight and the label must be gone by the time the
        // countdown is reported as pending.
        QVERIFY(!layer(overlay, "windowHighlightCanvas")->isVisible());
        QVERIFY(!layer(overlay, "windowLabel")->isVisible());
    }

    // The hint's text follows the mode and the freeze as soon as it is engaged, before the grab lands.
    void theFreezeHintText_data()
    {
        // Mode 4 is the text capture and mode 0 the region capture; each is tried with a freeze
        // requested and without, as the hint offers the opposite of the present state.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("engaged");
        QTest::addColumn<QString>("text");
        QTest::newRow("text, engaged") << 4 << true << QStringLiteral("OCR (drag to select text) / toggle live view with Space");
        QTest::newRow("text, live") << 4 << false << QStringLiteral("OCR (drag to select text) / toggle freeze with Space");
        QTest::newRow("region, engaged") << 0 << true << QStringLiteral("[Screen frozen] Press Space to toggle live view");
        QTest::newRow("region, live") << 0 << false << QStringLiteral("[Live View] Press Space to toggle frozen screen");
    }

    void theFreezeHintText()
    {
        QFETCH(int, mode);
        QFETCH(bool, engaged);
        QFETCH(QString, text);
        CaptureFlowFixture flow;
        // Held grabs are let go before the cancel, so the engine is not left holding one back
        // while the capture is torn down.
        const auto cancel = qScopeGuard([&flow] {
            flow.captureEngine->allowGrabs();
            flow.lifecycle.cancel();
        });
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(document->captureModel()->framesReady());
        QObject* overlay = flow.captureRoot;
        QQuickItem* hint = layer(overlay, "freezeHint");
        if (engaged) {
            // Held before the key is sent; otherwise the grab could land at once and the pending
            // state would never be seen.
            flow.captureEngine->holdGrabs();
            // The key press goes to the real display, so it is sent only once the overlay has
            // native input.
            QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
            QTRY_VERIFY(document->captureModel()->freezePending());
            // Shows that the text compared below belongs to a freeze that is requested but not
            // finished.
            QVERIFY(!document->captureModel()->frozen());
        }
        QCOMPARE(hint->property("text").toString(), text);
        // The region mode's window may have closed while a loaded machine brought the first frames.
        QMetaObject::invokeMethod(overlay, "showFreezeHint");
        QTRY_VERIFY(hint->isVisible());
        QVERIFY(hint->property("shouldShow").toBool());
        // Centred, its bottom above the dock clearance and 40 px more.
        const double clearance = overlay->property("_dockClearance").toDouble();
        // With an overlay 800 px high and a clearance of 60, the hint's bottom edge belongs at
        // 700.
        QCOMPARE(hint->y() + hint->height(), flow.overlay()->height() - clearance - 40);
        // Half a pixel is allowed, since an odd difference in widths puts the exact centre between
        // two pixels.
        QVERIFY(qAbs(hint->x() - (flow.overlay()->width() - hint->width()) / 2) <= 0.5);
        QCOMPARE(hint->z(), 4.0);
    }

    // Region mode: shown 2500 ms after opening, then faded over 200 ms; Space brings it back at once with
    // the other text, and it stays 2500 ms after the freeze landed. QML timers run on the animation clock,
    // which under Xvfb steps a frame at a time and can run a few frames ahead of the wall clock.
    void theRegionHintShowsThenFades()
    {
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] {
            flow.captureEngine->allowGrabs();
            flow.lifecycle.cancel();
        });
        QElapsedTimer opened;
        // Started before the capture opens, so the time measured at the fade also includes the
        // overlay's start-up.
        opened.start();
        paintScreen(flow.captureEngine, Qt::darkCyan);
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QObject* overlay = flow.captureRoot;
        QQuickItem* hint = layer(overlay, "freezeHint");
        QTRY_COMPARE(hint->opacity(), 1.0);
        QVERIFY(overlay->property("freezeHintActive").toBool());
        // Catches the first step away from full opacity, which marks the end of the 2500 ms; the
        // next wait covers the fade itself.
        QTRY_VERIFY_WITH_TIMEOUT(hint->opacity() < 1, 4000);
        const qint64 fadeStart = opened.elapsed();
        QVERIFY2(fadeStart >= kHintShownMinMs, qPrintable(QString::number(fadeStart)));
        QTRY_VERIFY_WITH_TIMEOUT(!hint->isVisible(), 1000);
        QVERIFY(!overlay->property("freezeHintActive").toBool());
        QCOMPARE(hint->opacity(), 0.0);

        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
        flow.captureEngine->holdGrabs();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
        QTRY_VERIFY(document->captureModel()->freezePending());
        QVERIFY(hint->property("shouldShow").toBool());
        QCOMPARE(hint->property("text").toString(), QStringLiteral("[Screen frozen] Press Space to toggle live view"));
        QElapsedTimer landed;
        // The clock starts when the frozen state changes, not at the key press, because the hint's
        // time is counted from the landing.
        connect(document->captureModel(), &CaptureModel::frozenChanged, this, [&landed] { landed.start(); });
        flow.captureEngine->allowGrabs();
        QTRY_VERIFY(document->captureModel()->frozen());
        // Still inside the 2500 ms, so the hint has to be there. The wait that follows allows up
        // to about 4000 ms in all, and the lower limit is then checked against the clock.
        QTest::qWait(2000);
        QVERIFY(hint->property("shouldShow").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!hint->property("shouldShow").toBool(), 2000);
        QVERIFY2(landed.elapsed() >= kHintShownMinMs, qPrintable(QString::number(landed.elapsed())));
        QCOMPARE(hint->property("text").toString(), QStringLiteral("[Screen frozen] Press Space to toggle live view"));
    }

    // Text mode: the pill stays while aiming and goes only during a drag on a live screen.
    void theTextHintStaysExceptWhileDraggingLive()
    {
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        paintScreen(flow.captureEngine, Qt::darkCyan);
        flow.initializer.startCapture(4, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QObject* overlay = flow.captureRoot;
        QQuickItem* hint = layer(overlay, "freezeHint");
        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
        // The timed showing has to run out first, so that the hint's visibility afterwards comes
        // from the text mode itself.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->property("freezeHintActive").toBool(), 4000);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->opacity(), 1.0);

        // There is no mouseup in this call, so the button stays down and the drag is still going
        // on during the checks.
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(100), native(100), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), native(200), native(200)}));
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("selecting").toBool());
        // The decision to hide is immediate, while the item stays visible until its fade is over,
        // hence the wait on the next line.
        QVERIFY(!hint->property("shouldShow").toBool());
        QTRY_VERIFY(!hint->isVisible());
        // Goes back to one pixel from the start before releasing, so the drag ends with almost no
        // area; the rest of the test needs the capture to stay open.
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(101), native(101), QStringLiteral("mouseup"), QStringLiteral("1")}));
        QTRY_VERIFY(hint->isVisible());

        // Frozen, it stays through a drag.
        document->captureModel()->freeze();
        QTRY_VERIFY(document->captureModel()->frozen());
        // Freezing shows the hint for a time again; that has to pass before the drag can prove
        // that the hint stays by itself.
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->property("freezeHintActive").toBool(), 4000);
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(100), native(100), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), native(200), native(200)}));
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("selecting").toBool());
        // Longer than the 200 ms fade, so a hint that had begun to hide would be gone or dimmed by
        // now.
        QTest::qWait(300);
        QVERIFY(hint->isVisible());
        QCOMPARE(hint->opacity(), 1.0);
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(101), native(101), QStringLiteral("mouseup"), QStringLiteral("1")}));
    }

    // The frozen still covers the overlay at the screen's size only once the freeze landed, and is
    // released when live again.
    void theFrozenBackdrop()
    {
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] {
            flow.captureEngine->allowGrabs();
            flow.lifecycle.cancel();
        });
        // Three different channel values, so that swapped channels would show in the pixel
        // comparison.
        paintScreen(flow.captureEngine, QColor(0x33, 0xcc, 0x66));
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        CaptureModel* model = document->captureModel();
        // The model stores its frames where the overlay's engine reads them.
        model->setImageProvider(dynamic_cast<CaptureImageProvider*>(
            flow.documents.shell.engine->imageProvider(QStringLiteral("capture"))));
        QObject* overlay = flow.captureRoot;
        QQuickItem* backdrop = layer(overlay, "frozenBackdrop");
        QTRY_VERIFY(model->framesReady());
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay(), kWindowTimeoutMs));
        QVERIFY(!backdrop->isVisible());
        QCOMPARE(backdrop->property("source").toUrl(), QUrl());

        flow.captureEngine->holdGrabs();
        model->freeze();
        QTRY_VERIFY(model->freezePending());
        QVERIFY(!backdrop->isVisible());
        // Lets events and frames pass while the grab is held, to show that the backdrop waits for
        // the landing and is not merely slow to appear.
        QTest::qWait(100);
        QVERIFY(!backdrop->isVisible());
        flow.captureEngine->allowGrabs();
        QTRY_VERIFY(model->frozen());
        // Not waited for: the backdrop has to be visible as soon as the model reports the frozen
        // state.
        QVERIFY(backdrop->isVisible());
        QCOMPARE(backdrop->property("source").toUrl(), QUrl(model->frozenFrameUrl()));
        const QSizeF size = overlay->property("captureScreenSize").toSizeF();
        QCOMPARE(QSizeF(backdrop->width(), backdrop->height()), size);
        QCOMPARE(QPointF(backdrop->x(), backdrop->y()), QPointF(0, 0));
        QCOMPARE(backdrop->z(), 0.0);
        // Here the wait is needed, since the still may be drawn some frames after its source is
        // set. qRgb has an alpha of 255, so the comparison also requires the still to be opaque.
        QTRY_COMPARE(OverlayPicture(flow.overlay()).at(QPoint(40, 400)).rgba(), qRgb(0x33, 0xcc, 0x66));

        model->unfreeze();
        QTRY_VERIFY(!model->frozen());
        QVERIFY(!backdrop->isVisible());
        QCOMPARE(backdrop->property("source").toUrl(), QUrl());
    }

    // A running scrolling capture: the three-line frame around the region, pointer input to the window
    // beneath, the arrow cursor, the "scrolling" stage.
    void theScrollingOutlineAndPassThrough()
    {
        // Belongs to another client and covers the whole region; it counts the presses that reach
        // it.
        OtherClientWindow below(QRect(0, 0, 900, 700));
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(8, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
        const QRect region(100, 180, 400, 300);
        // QRect's bottomRight() is the last pixel inside, (499, 479). One more each way ends the
        // drag at (500, 480), which gives the full 400 x 300.
        QVERIFY(drag(region.topLeft(), region.bottomRight() + QPoint(1, 1)));
        QTRY_VERIFY(overlay->property("scrollCapturePending").toBool());
        QCOMPARE(overlay->property("pendingScrollRect").toRectF().toRect(), region);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QCOMPARE(flow.initializer.captureStage(), QStringLiteral("scrolling"));
        QVERIFY(layer(overlay, "scrollOutline")->isVisible());

        // Waits for an opaque pixel on the region's top row, a sign that the outline has been
        // drawn, before the one picture for all samples is taken.
        QTRY_VERIFY(OverlayPicture(flow.overlay()).at(region.topLeft() + QPoint(20, 0)).alpha() == 255);
        const OverlayPicture picture(flow.overlay());
        // The black lines are translucent, with an alpha near 217 of 255, while the white one has
        // to match exactly.
        const auto isBlack = [&](QPoint p) {
            const QColor c = picture.at(p);
            return qAbs(c.alpha() - 217) <= 2 && c.red() <= 3 && c.green() <= 3 && c.blue() <= 3;
        };
        const auto isWhite = [&](QPoint p) { return picture.at(p).rgba() == qRgba(255, 255, 255, 255); };
        const int midY = region.center().y();
        const int midX = region.center().x();
        // One past the region's last column, 500 here; QRect's own right() would give 499. The
        // same holds for the bottom, 480.
        const int right = region.x() + region.width();
        const int bottom = region.y() + region.height();
        // The frame is four pixels thick, one outside the region and three inside. On the left,
        // column 99 is black, 100 and 101 white, 102 black and 103 clear; the right edge mirrors
        // this with 500 black, 499 and 498 white, 497 black and 496 clear.
        struct Across { QPoint point; int kind; const char* where; };
        // 0 clear, 1 black, 2 white.
        const Across samples[] = {
            {{region.x() - 2, midY}, 0, "left, two outside"},
            {{region.x() - 1, midY}, 1, "left, one outside"},
            {{region.x(), midY}, 2, "left, first of R"},
            {{region.x() + 1, midY}, 2, "left, second of R"},
            {{region.x() + 2, midY}, 1, "left, third of R"},
            {{region.x() + 3, midY}, 0, "left, inside"},
            {{right, midY}, 1, "right, one outside"},
            {{right - 1, midY}, 2, "right, last of R"},
            {{right - 2, midY}, 2, "right, last but one"},
            {{right - 3, midY}, 1, "right, third from the edge"},
            {{right - 4, midY}, 0, "right, inside"},
            {{midX, region.y() - 1}, 1, "top, one outside"},
            {{midX, region.y() + 1}, 2, "top, second of R"},
            {{midX, region.y() + 2}, 1, "top, third of R"},
            {{midX, bottom}, 1, "bottom, one outside"},
            {{midX, bottom - 2}, 2, "bottom, last but one"},
            {{midX, bottom - 3}, 1, "bottom, third from the edge"},
            {{midX, midY}, 0, "the middle"},
        };
        for (const Across& sample : samples) {
            const bool ok = sample.kind == 0 ? picture.isClear(sample.point) : sample.kind == 1 ? isBlack(sample.point)
                                                                                                : isWhite(sample.point);
            QVERIFY2(ok, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(sample.where), describe(picture.at(sample.point)))));
        }

        // Taken just before the click, so that only the new press counts.
        const int before = below.presses();
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(300), native(330), QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(below.presses(), before + 1);
        // The click must reach the window beneath without ending the capture or closing the
        // overlay.
        QVERIFY(overlay->property("scrollCapturePending").toBool());
        QVERIFY(flow.overlay()->isVisible());
    }

private:
    // Lives as long as the test object and deletes its directory when destroyed, so the settings
    // and captures written there go with it.
    QTemporaryDir m_config;
};

// Creates the application object that native() and the screen queries rely on. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestCaptureVisuals)
#include "tst_capturevisuals.moc"
