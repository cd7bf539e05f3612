#include "annotationfactory.h"
#include "captureflowtestsupport.h"
#include "platformfactory.h"
#include "uitestsupport.h"
#include "windowgeometry.h"
#include "colourwindow.h"
#include "managedclientwindow.h"
#include "otherclientwindow.h"
#include "xdotool.h"
#include "x11queries.h"

#include "x11/xcbconnection.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QQuickWindow>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// The colour of a desktop pixel encodes its position: red and green the low bits of x and y, blue the
// high bits of both.
QRgb pattern(int x, int y)
{
    return qRgb(x & 0xff, y & 0xff, ((x >> 8) & 0x0f) | (((y >> 8) & 0x0f) << 4));
}

// Black and white pixels in turn, which any blur turns grey.
QRgb checker(int x, int y)
{
    return (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
}

QRgb plainRed(int, int)
{
    return qRgb(250, 10, 10);
}

// The pattern, a plain colour or another picture as the desktop's wallpaper, set on a connection of its own
// as a wallpaper program sets it.
class PatternDesktop
{
public:
    PatternDesktop() { paint(false); }

    void paint(bool plain) { paint(plain ? plainRed : pattern); }

    void paint(QRgb (*desktop)(int x, int y))
    {
        xcb_connection_t* connection = m_connection.get();
        const xcb_screen_t* screen = m_connection.screen();
        const int width = screen->width_in_pixels;
        const int height = screen->height_in_pixels;
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = desktop(x, y);
        }
        if (m_pixmap != XCB_NONE)
            xcb_free_pixmap(connection, m_pixmap);
        m_pixmap = xcb_generate_id(connection);
        xcb_create_pixmap(connection, screen->root_depth, m_pixmap, m_connection.root(), uint16_t(width), uint16_t(height));
        const xcb_gcontext_t gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, m_pixmap, 0, nullptr);
        const int rowsPerRequest = 32;
        for (int y = 0; y < height; y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, height - y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, gc, uint16_t(width), uint16_t(rows), 0,
                          int16_t(y), 0, screen->root_depth, uint32_t(rows * image.bytesPerLine()), image.constScanLine(y));
        }
        xcb_free_gc(connection, gc);
        const uint32_t values[] = {m_pixmap};
        xcb_change_window_attributes(connection, m_connection.root(), XCB_CW_BACK_PIXMAP, values);
        // Where compositing managers and screen grabbers look for the wallpaper.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, m_connection.root(), m_connection.atom("_XROOTPMAP_ID"),
                            XCB_ATOM_PIXMAP, 32, 1, &m_pixmap);
        xcb_clear_area(connection, 0, m_connection.root(), 0, 0, 0, 0);
        XcbReply<xcb_get_input_focus_reply_t>(
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

private:
    XcbConnection m_connection;
    xcb_pixmap_t m_pixmap = XCB_NONE;
};

// Native pixels of a logical point, for xdotool.
QString native(double logical)
{
    return QString::number(qRound(logical * qApp->devicePixelRatio()));
}

bool drag(QPoint from, QPoint to)
{
    return xdotool({QStringLiteral("mousemove"), native(from.x()), native(from.y()), QStringLiteral("mousedown"),
                    QStringLiteral("1"), QStringLiteral("mousemove"), native((from.x() + to.x()) / 2.0),
                    native((from.y() + to.y()) / 2.0), QStringLiteral("mousemove"), native(to.x()), native(to.y()),
                    QStringLiteral("mouseup"), QStringLiteral("1")});
}

// The committed pixels: the selection's native rectangle of the frame.
QImage committedPixels(CaptureModel* model)
{
    return model->getCurrentFrameImage().copy(model->getNativeSelectionMask());
}

// What take() reads of a capture's document, taken when its frames are final: on the preview road the
// document is saved and closed soon after.
std::shared_ptr<QImage> takenWhenFinal(Document* document, QImage (*take)(CaptureModel*))
{
    auto frame = std::make_shared<QImage>();
    CaptureModel* model = document->captureModel();
    QObject::connect(model, &CaptureModel::captureFramesFinalized, model,
                     [model, frame, take] { *frame = take(model); });
    return frame;
}

std::shared_ptr<QImage> committedWhenFinal(Document* document)
{
    return takenWhenFinal(document, committedPixels);
}

// Follows the document the next capture creates, and its frame as committed once the frames are final.
void followCreatedDocument(CaptureFlowFixture& flow, QPointer<Document>& document, std::shared_ptr<QImage>& committed)
{
    QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated, &flow.documents.documents,
                     [&document, &committed](Document* created) {
                         document = created;
                         committed = committedWhenFinal(created);
                     });
}

// Waits until the capture's document is saved, then closes it while the fixture's providers still exist.
void settle(CaptureFlowFixture& flow, QPointer<Document>& document)
{
    QTRY_VERIFY_WITH_TIMEOUT(!flow.events(QStringLiteral("document_saved")).isEmpty(), 30000);
    // Closed through the manager that lists it, unless the shell has closed it already: deleted here, it
    // would stay in the list the fixture closes when it goes, a dangling pointer.
    QTRY_VERIFY(!document || (!document->isSaving() && !document->isCapturingThumbnail()));
    if (document)
        QVERIFY(flow.documents.documents.closeDocument(document));
    QTRY_VERIFY(!document);
}

// A plain white window on the desktop, under the overlay once that shows; it counts the presses that
// reach it.
class WindowBeneath : public QRasterWindow
{
public:
    explicit WindowBeneath(const QRect& nativeGeometry)
    {
        const double ratio = qApp->devicePixelRatio();
        setFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(QRect(nativeGeometry.topLeft() / ratio, nativeGeometry.size() / ratio));
        show();
    }

    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The whole screen as the X server shows it, through a program of its own.
QImage rootScreenshot()
{
    QProcess import;
    import.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!import.waitForFinished(20000) || import.exitCode() != 0)
        return QImage();
    return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb seen, QRgb wanted, int tolerance)
{
    return std::abs(qRed(seen) - qRed(wanted)) <= tolerance && std::abs(qGreen(seen) - qGreen(wanted)) <= tolerance
        && std::abs(qBlue(seen) - qBlue(wanted)) <= tolerance;
}

// Empty when the screen shows the desktop (the pattern unless told otherwise); else how much of it
// does. The overlay's own hints and cursor may cover a few samples.
QString desktopShown(const QImage& screen, QRgb (*desktop)(int x, int y) = pattern)
{
    if (screen.isNull())
        return QStringLiteral("no screenshot");
    int samples = 0;
    int matching = 0;
    QString first;
    for (int y = 7; y < screen.height(); y += 61) {
        for (int x = 11; x < screen.width(); x += 53) {
            ++samples;
            if (near(screen.pixel(x, y), desktop(x, y), 8))
                ++matching;
            else if (first.isEmpty())
                first = QStringLiteral("%1,%2 is %3, not %4").arg(x).arg(y).arg(screen.pixel(x, y), 0, 16).arg(desktop(x, y), 0, 16);
        }
    }
    if (matching >= samples * 95 / 100)
        return {};
    return QStringLiteral("%1 of %2 samples show the desktop; first other: %3").arg(matching).arg(samples).arg(first);
}

// Reads the root window every few milliseconds on a connection of its own, a grid of samples of the
// pattern desktop as desktopShown() takes them, and keeps a line for every read in which less of it
// shows than the overlay's hints and cursor may cover.
class RootWatcher : public QThread
{
public:
    RootWatcher() { start(); }
    ~RootWatcher() override { stop(); }

    void stop()
    {
        m_stop = true;
        wait();
    }

    int reads() const { return m_reads; }

    QStringList others() const
    {
        QMutexLocker locker(&m_mutex);
        return m_others;
    }

protected:
    void run() override
    {
        XcbConnection connection;
        if (!connection.isValid())
            return;
        xcb_connection_t* c = connection.get();
        const int width = connection.screen()->width_in_pixels;
        const int height = connection.screen()->height_in_pixels;
        QList<int> rows;
        for (int y = 7; y < height; y += 61)
            rows.append(y);
        QElapsedTimer clock;
        clock.start();
        while (!m_stop) {
            QList<xcb_get_image_cookie_t> cookies;
            for (const int y : std::as_const(rows))
                cookies.append(xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, connection.root(), 0, int16_t(y),
                                             uint16_t(width), 1, ~0u));
            int samples = 0;
            int matching = 0;
            QRgb first = 0;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const XcbReply<xcb_get_image_reply_t> row(xcb_get_image_reply(c, cookies[i], nullptr));
                if (!row || xcb_get_image_data_length(row.get()) < width * 4)
                    continue;
                const auto* pixels = reinterpret_cast<const quint32*>(xcb_get_image_data(row.get()));
                for (int x = 11; x < width; x += 53) {
                    ++samples;
                    const QRgb seen = 0xff000000u | pixels[x];
                    if (near(seen, pattern(x, rows[i]), 8))
                        ++matching;
                    else if (first == 0)
                        first = seen;
                }
            }
            ++m_reads;
            if (matching < samples * 95 / 100) {
                QMutexLocker locker(&m_mutex);
                m_others.append(QStringLiteral("at %1 ms %2 of %3 samples show the desktop, one other is %4")
                                    .arg(clock.elapsed()).arg(matching).arg(samples).arg(first, 0, 16));
            }
            QThread::msleep(3);
        }
    }

private:
    std::atomic_bool m_stop{false};
    std::atomic_int m_reads{0};
    mutable QMutex m_mutex;
    QStringList m_others;
};

// Whether the X server has the window mapped, seen or not.
bool windowIsViewable(const QWindow* window)
{
    return X11TestSupport::commandOutput(QStringLiteral("xwininfo"), {QStringLiteral("-id"), X11TestSupport::windowIdArgument(window)})
        .contains(QLatin1String("Map State: IsViewable"));
}

// Waits until the window has put a frame on the screen after this call.
bool waitForFrameOnScreen(QWindow* window)
{
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick)
        return false;
    bool swapped = false;
    const QMetaObject::Connection connection =
        QObject::connect(quick, &QQuickWindow::frameSwapped, quick, [&swapped] { swapped = true; }, Qt::QueuedConnection);
    quick->update();
    const bool done = QTest::qWaitFor([&swapped] { return swapped; }, 10000);
    QObject::disconnect(connection);
    // The server has the frame once the swap was flushed; give it a moment to show it.
    QTest::qWait(100);
    return done;
}

// A part of the overlay's reticle, miniature and countdown layers.
QObject* selectionLayer(QObject* overlay, const char* name)
{
    QObject* layers = overlay->property("selectionLayers").value<QObject*>();
    return layers ? layers->property(name).value<QObject*>() : nullptr;
}

// The centre of a window in native pixels, for xdotool.
QStringList nativeCentre(const QWindow* window)
{
    const QPoint centre = window->geometry().center();
    return {native(centre.x()), native(centre.y())};
}

// Root pixels of a logical geometry, for windows of other clients.
QRect nativeRect(const QRect& logical)
{
    const double ratio = qApp->devicePixelRatio();
    return QRect(qRound(logical.x() * ratio), qRound(logical.y() * ratio), qRound(logical.width() * ratio),
                 qRound(logical.height() * ratio));
}

// Whether `upper` stands above `lower` on the screen.
bool isAbove(xcb_window_t upper, xcb_window_t lower)
{
    RootStacking stacking;
    const int top = stacking.positionOf(upper);
    const int bottom = stacking.positionOf(lower);
    return top >= 0 && bottom >= 0 && top < bottom;
}

// A window of the program that floats above the capture overlay, set up on every show as the
// companion windows of a capture set themselves up.
class CompanionWindow : public ColourWindow
{
public:
    CompanionWindow(CrossPlatformManager* platform, const QRect& geometry)
        : ColourWindow(geometry, Qt::magenta, Qt::Tool | Qt::FramelessWindowHint)
    {
        QObject::connect(this, &QWindow::visibleChanged, this, [this, platform](bool visible) {
            if (!visible)
                return;
            platform->excludeWindowFromCapture(this);
            platform->setWindowZOrder(this, CrossPlatformManager::AboveOverlay);
        });
    }
};

// The id of the window the overlay highlights; 0 for none.
qulonglong hoveredWindowId(QObject* overlay)
{
    QVariant hovered = overlay->property("hoveredWindow");
    if (hovered.canConvert<QJSValue>())
        hovered = hovered.value<QJSValue>().toVariant();
    return hovered.toMap().value(QStringLiteral("windowId")).toULongLong();
}

// Documents wired as the composition root wires them, their captures writing to the engine's "capture"
// provider, where the overlay's backdrop reads (the fixture's wiring writes to one of its own).
void wireDocumentsToTheOverlay(CaptureFlowFixture& flow)
{
    flow.wireDocuments();
    auto* provider = static_cast<CaptureImageProvider*>(flow.documents.shell.engine->imageProvider(QStringLiteral("capture")));
    QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated, &flow.documents.documents,
                     [provider](Document* created) { created->captureModel()->setImageProvider(provider); },
                     Qt::DirectConnection);
}

// A region capture shown until its frame is on the screen, then cancelled and hidden again.
void showOnceAndCancel(CaptureFlowFixture& flow)
{
    flow.initializer.startCapture(0, QStringLiteral("hotkey"));
    QVERIFY(flow.owner());
    QTRY_VERIFY_WITH_TIMEOUT(flow.owner()->captureModel()->framesReady(), 10000);
    QVERIFY(waitForFrameOnScreen(flow.overlay()));
    flow.lifecycle.cancel();
    QTRY_VERIFY(!flow.overlay()->isVisible());
}

// Every phase the lifecycle passes through from now on.
QList<CaptureLifecycle::Phase>* recordPhases(CaptureLifecycle& lifecycle)
{
    auto* phases = new QList<CaptureLifecycle::Phase>;
    QObject::connect(&lifecycle, &CaptureLifecycle::changed, &lifecycle, [phases, &lifecycle] {
        if (phases->isEmpty() || phases->last() != lifecycle.phase())
            phases->append(lifecycle.phase());
    });
    QObject::connect(&lifecycle, &QObject::destroyed, [phases] { delete phases; });
    return phases;
}

// The window that holds the X input focus, as `xdotool getwindowfocus` names it.
QString focusedWindow()
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    if (!process.waitForFinished(5000))
        return {};
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

}

class TestCaptureOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        AnnotationFactory::initialize();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_config.filePath(QStringLiteral("data"))));
        SettingsManager* settings = SettingsManager::instance();
        settings->setSaveDirectory(m_config.filePath(QStringLiteral("captures")));
        settings->setCaptureStorageFormat(QStringLiteral("png"));
        settings->setShowCursorOnCaptures(false);
        m_desktop = std::make_unique<PatternDesktop>();
    }

    void init()
    {
        m_desktop->paint(false);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5")}));
    }

    // The window the shell shows for a capture.
    void theOverlayWindow()
    {
        CaptureFlowFixture flow;
        QWindow* overlay = flow.overlay();
        QCOMPARE(overlay->objectName(), QStringLiteral("captureOverlay"));
        QCOMPARE(overlay->title(), QStringLiteral("Kestrelio Capture"));
        const Qt::WindowFlags flags = overlay->flags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!overlay->isVisible());
        QCOMPARE(overlay->property("currentScreenIndex").toInt(), -1);
    }

    // The facade sees the compositing manager of the variant that runs one.
    void compositingIsReported()
    {
        CaptureFlowFixture flow;
        QTRY_COMPARE(flow.facade.isCompositingActive(), qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR"));
    }

    // A drag on the real desktop commits exactly the pixels under it, in native pixels.
    void aDragCommitsExactlyTheChosenPixels()
    {
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        QPointer<Document> document;
        std::shared_ptr<QImage> committed;
        followCreatedDocument(flow, document, committed);
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QVERIFY(document);
        QTRY_VERIFY(flow.overlay()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());

        const double ratio = qApp->devicePixelRatio();
        const QPoint from(qRound(200 / ratio), qRound(150 / ratio));
        const QPoint to(qRound(600 / ratio), qRound(450 / ratio));
        const QList<CaptureLifecycle::Phase>* phases = recordPhases(flow.lifecycle);
        QVERIFY(drag(from, to));
        QTRY_VERIFY(phases->contains(CaptureLifecycle::Committing));
        QCOMPARE(phases->first(), CaptureLifecycle::Dragging);
        QTRY_VERIFY(!flow.overlay()->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!committed->isNull(), 10000);
        const QImage frame = *committed;
        QCOMPARE(frame.size(), QSize(400, 300));
        QString mismatch;
        for (int y = 0; y < frame.height() && mismatch.isEmpty(); y += 23) {
            for (int x = 0; x < frame.width() && mismatch.isEmpty(); x += 17) {
                if (frame.pixel(x, y) != pattern(200 + x, 150 + y))
                    mismatch = QStringLiteral("pixel %1,%2 is %3, not %4").arg(x).arg(y)
                                   .arg(frame.pixel(x, y), 0, 16).arg(pattern(200 + x, 150 + y), 0, 16);
            }
        }
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(frame.pixel(399, 299), pattern(599, 449));
        settle(flow, document);
    }

    // While aiming, the screen shows the desktop beneath the overlay, not black: through the compositing
    // manager, or without one from the overlay's own backdrop, which holds the desktop from before the
    // window maps, so not even its first frame is black. A later show is the same, and between the two
    // the hidden overlay (kept mapped without a compositor) shows nothing and takes no click.
    void aimingShowsTheDesktop_data()
    {
        QTest::addColumn<bool>("laterShow");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("windowOpenedBetween");
        QTest::newRow("the first show") << false << 0 << false;
        QTest::newRow("a later show") << true << 0 << false;
        // Choosing a window shows the opening still throughout, read in part from the one before.
        QTest::newRow("a later show choosing a window, one opened between") << true << 1 << true;
    }

    void aimingShowsTheDesktop()
    {
        QFETCH(bool, laterShow);
        QFETCH(int, mode);
        QFETCH(bool, windowOpenedBetween);
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        const bool compositing = flow.facade.isCompositingActive();
        if (laterShow) {
            showOnceAndCancel(flow);
            if (QTest::currentTestFailed())
                return;
            // Half a second after the hide it is mapped again, unseen.
            QTest::qWait(1000);
            QCOMPARE(windowIsViewable(flow.overlay()), !compositing);
            const QString hidden = desktopShown(rootScreenshot());
            QVERIFY2(hidden.isEmpty(), qPrintable(QStringLiteral("hidden: ") + hidden));
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("540")}));
            const quint32 under = X11TestSupport::windowUnderPointer();
            QVERIFY(under != 0);
            QVERIFY(under != quint32(flow.overlay()->winId()));
        }
        const QRect between(100, 100, 200, 150);
        std::optional<WindowBeneath> opened;
        if (windowOpenedBetween) {
            opened.emplace(between);
            QVERIFY(QTest::qWaitForWindowExposed(&*opened));
            QTRY_VERIFY(near(rootScreenshot().pixel(between.center()), qRgb(255, 255, 255), 0));
        }
        auto* backdrop = flow.captureRoot->findChild<QObject*>(QStringLiteral("liveBackdrop"));
        QVERIFY(backdrop);
        // Whether the backdrop held the desktop when the overlay's first frame was made.
        std::optional<bool> backdropInFirstFrame;
        QObject::connect(qobject_cast<QQuickWindow*>(flow.overlay()), &QQuickWindow::afterAnimating, backdrop,
                         [&backdropInFirstFrame, backdrop, &flow] {
                             if (flow.overlay()->isVisible() && !backdropInFirstFrame)
                                 backdropInFirstFrame = backdrop->property("showsFrame").toBool();
                         });
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        // Choosing a window runs no capture.
        if (mode == 0)
            QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QTRY_VERIFY(flow.overlay()->isExposed());
        QVERIFY(waitForFrameOnScreen(flow.overlay()));
        QVERIFY(backdropInFirstFrame.has_value());
        QCOMPARE(*backdropInFirstFrame, !compositing);
        const QImage screen = rootScreenshot();
        const QString aiming = desktopShown(screen);
        QVERIFY2(aiming.isEmpty(), qPrintable(aiming));
        if (opened)
            QVERIFY(near(screen.pixel(between.center()), qRgb(255, 255, 255), 8));
        QCOMPARE(X11TestSupport::windowUnderPointer(), quint32(flow.overlay()->winId()));
    }

    // Read every few milliseconds through a show, the screen shows the desktop until the overlay's first
    // frame, which shows it too: no black, nothing the overlay drew before, not even on a desktop that has
    // changed since (plain at the rehearsal and at the show before, where no compositing manager runs).
    void aShowPutsNothingElseOnTheScreen_data()
    {
        QTest::addColumn<bool>("laterShow");
        QTest::newRow("the first show, after the rehearsal") << false;
        QTest::newRow("a later show") << true;
    }

    void aShowPutsNothingElseOnTheScreen()
    {
        QFETCH(bool, laterShow);
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        // The compositing manager leaves the hidden overlay unmapped, and would be slow to show a new
        // wallpaper.
        if (!flow.facade.isCompositingActive())
            m_desktop->paint(true);
        // As the program starts: the overlay renders once unseen, then stays mapped unseen while hidden.
        auto* rehearsal = flow.overlay()->findChild<QObject*>(QStringLiteral("renderRehearsal"));
        QVERIFY(rehearsal);
        WindowGeometry::instance()->coverScreen(flow.overlay(), 0);
        QVERIFY(QMetaObject::invokeMethod(rehearsal, "rehearse"));
        QTRY_VERIFY_WITH_TIMEOUT(!rehearsal->property("rehearsing").toBool(), 10000);
        if (laterShow) {
            showOnceAndCancel(flow);
            if (QTest::currentTestFailed())
                return;
        }
        // Half a second after a hide the overlay is mapped again, unseen.
        QTest::qWait(1000);
        m_desktop->paint(false);
        const QString before = desktopShown(rootScreenshot());
        QVERIFY2(before.isEmpty(), qPrintable(before));

        // Qt takes the overlay for unmapped while it is hidden, so it shows it without complaint.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("internal error")));
        RootWatcher watcher;
        QTRY_VERIFY(watcher.reads() > 0);
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QVERIFY(flow.owner());
        QTRY_VERIFY_WITH_TIMEOUT(flow.owner()->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->isExposed());
        QVERIFY(waitForFrameOnScreen(flow.overlay()));
        QTest::qWait(300);
        watcher.stop();
        QVERIFY(watcher.reads() > 20);
        QVERIFY2(watcher.others().isEmpty(), qPrintable(watcher.others().join(QLatin1Char('\n'))));
    }

    // A desktop of one colour set on the root window alone, with no wallpaper pixmap named on it, as
    // xsetroot and several window managers set it: the overlay shows that colour while aiming, as a grab
    // of the root window sees it, not black.
    void aimingShowsAPlainRootBackground()
    {
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR"))
            QSKIP("The compositing manager paints a grey of its own where no wallpaper pixmap is named");
        QVERIFY(X11TestSupport::commandOutput(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"),
                                                                       QStringLiteral("_XROOTPMAP_ID")}).isEmpty());
        QCOMPARE(QProcess::execute(QStringLiteral("xsetroot"), {QStringLiteral("-solid"), QStringLiteral("#3366cc")}), 0);
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        const auto plain = [](int, int) { return qRgb(0x33, 0x66, 0xcc); };
        const QString before = desktopShown(rootScreenshot(), plain);
        QVERIFY2(before.isEmpty(), qPrintable(before));
        for (int show = 0; show < 2; ++show) {
            flow.initializer.startCapture(0, QStringLiteral("hotkey"));
            QVERIFY(flow.owner());
            QTRY_VERIFY_WITH_TIMEOUT(flow.owner()->captureModel()->framesReady(), 10000);
            QTRY_VERIFY(flow.overlay()->isExposed());
            // Later frames of the backdrop come from grabs made with the overlay up.
            QTest::qWait(500);
            QVERIFY(waitForFrameOnScreen(flow.overlay()));
            const QString aiming = desktopShown(rootScreenshot(), plain);
            QVERIFY2(aiming.isEmpty(), qPrintable(QStringLiteral("show %1: %2").arg(show + 1).arg(aiming)));
            flow.lifecycle.cancel();
            QTRY_VERIFY(!flow.overlay()->isVisible());
            QTest::qWait(1000);
        }
    }

    // While the overlay lets the pointer through (a countdown, a scrolling capture), what lies beneath it
    // shows and takes the clicks; without a compositing manager the window is cut down to its outlines.
    void aClickThroughOverlayShowsWhatLiesBeneath_data()
    {
        QTest::addColumn<int>("mode");
        // A root column where the overlay's outline crosses the window beneath: the delayed outline's
        // last pixel of the region, the scrolling frame's black line one pixel outside it.
        QTest::addColumn<int>("outlineX");
        QTest::newRow("delayed region") << 5 << 499;
        QTest::newRow("scrolling region") << 8 << 500;
    }

    void aClickThroughOverlayShowsWhatLiesBeneath()
    {
        QFETCH(int, mode);
        // A countdown that does not end while the test looks.
        SettingsManager::instance()->setCaptureDelaySeconds(SettingsManager::MaxCaptureDelaySeconds);
        const auto restoreDelay = qScopeGuard([] { SettingsManager::instance()->setCaptureDelaySeconds(5); });
        QFETCH(int, outlineX);
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        // Made after the fixture, which deletes the top-level windows left when it ends.
        WindowBeneath beneath(QRect(300, 200, 400, 300));
        QVERIFY(QTest::qWaitForWindowExposed(&beneath));
        const QRgb white = qRgb(255, 255, 255);
        const bool compositing = flow.facade.isCompositingActive();
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());

        // The region's right edge, 500 root pixels from the left, crosses the window beneath.
        const double ratio = qApp->devicePixelRatio();
        QVERIFY(drag(QPoint(qRound(100 / ratio), qRound(100 / ratio)), QPoint(qRound(500 / ratio), qRound(400 / ratio))));
        QTRY_VERIFY(flow.overlay()->flags().testFlag(Qt::WindowTransparentForInput));
        QCOMPARE(flow.overlay()->mask().isEmpty(), compositing);
        QVERIFY(waitForFrameOnScreen(flow.overlay()));

        const QImage screen = rootScreenshot();
        QVERIFY(!screen.isNull());
        const struct
        {
            QPoint point;
            QRgb beneath;
        } shown[] = {{{150, 150}, pattern(150, 150)}, {{400, 300}, white}, {{600, 300}, white}, {{50, 450}, pattern(50, 450)}};
        for (const auto& sample : shown) {
            QVERIFY2(near(screen.pixel(sample.point), sample.beneath, 8),
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(sample.point.x()).arg(sample.point.y())
                                    .arg(screen.pixel(sample.point), 0, 16)));
        }
        // The outline stays the overlay's: over the window beneath it is not that window's white.
        if (!compositing)
            QVERIFY(!near(screen.pixel(outlineX, 300), white, 8));

        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("600"), QStringLiteral("300"), QStringLiteral("click"),
                         QStringLiteral("1")}));
        QTRY_COMPARE(beneath.presses, 1);

        flow.lifecycle.cancel();
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY(flow.overlay()->mask().isEmpty());
    }

    // The desktop changed after the overlay opened frozen: the frame is what was frozen.
    void aFrozenOpeningKeepsWhatWasShown()
    {
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        flow.wireDocuments();
        QPointer<Document> document;
        std::shared_ptr<QImage> committed;
        followCreatedDocument(flow, document, committed);
        flow.initializer.startCapture(9, QStringLiteral("hotkey"));
        QVERIFY(document);
        QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->frozen(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->framesReady(), 10000);
        m_desktop->paint(true);
        QTest::qWait(200);
        const double ratio = qApp->devicePixelRatio();
        QVERIFY(drag(QPoint(qRound(200 / ratio), qRound(150 / ratio)), QPoint(qRound(600 / ratio), qRound(450 / ratio))));
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!committed->isNull(), 10000);
        const QImage frame = *committed;
        QCOMPARE(frame.size(), QSize(400, 300));
        QCOMPARE(frame.pixel(10, 10), pattern(210, 160));
        QCOMPARE(frame.pixel(390, 290), pattern(590, 440));
        settle(flow, document);
    }

    // Drags through the pointer as the user makes them, by mode: what the lifecycle and the overlay end in.
    void aReleaseByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QRect>("selection");

        const int committing = CaptureLifecycle::Committing;
        const int choosing = CaptureLifecycle::Choosing;
        QTest::newRow("11 x 11 commits") << 0 << QPoint(100, 100) << QPoint(111, 111) << committing << QRect(100, 100, 11, 11);
        QTest::newRow("10 wide cancels") << 0 << QPoint(100, 100) << QPoint(110, 300) << choosing << QRect();
        QTest::newRow("10 high cancels") << 0 << QPoint(100, 100) << QPoint(300, 110) << choosing << QRect();
        QTest::newRow("a click cancels") << 0 << QPoint(100, 100) << QPoint(100, 100) << choosing << QRect();
        QTest::newRow("up and left") << 0 << QPoint(400, 300) << QPoint(150, 120) << committing << QRect(150, 120, 250, 180);
        QTest::newRow("text region commits") << 4 << QPoint(50, 60) << QPoint(250, 160) << committing << QRect(50, 60, 200, 100);
        QTest::newRow("delayed region counts down") << 5 << QPoint(50, 60) << QPoint(250, 160)
                                                    << int(CaptureLifecycle::Countdown) << QRect(50, 60, 200, 100);
        QTest::newRow("scrolling region scrolls") << 8 << QPoint(50, 60) << QPoint(250, 160)
                                                  << int(CaptureLifecycle::Scrolling) << QRect(50, 60, 200, 100);
    }

    void aReleaseByMode()
    {
        QFETCH(int, mode);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(int, phase);
        QFETCH(QRect, selection);
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        const QList<CaptureLifecycle::Phase>* phases = recordPhases(flow.lifecycle);
        QObject* overlay = flow.captureRoot;
        QSignalSpy scrollRegion(overlay, SIGNAL(scrollRegionSelected(int,int,int,int,int)));
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());

        QVERIFY(drag(from, to));
        const auto reached = CaptureLifecycle::Phase(phase);
        QTRY_VERIFY(phases->contains(CaptureLifecycle::Dragging)
                    && (reached == CaptureLifecycle::Choosing ? phases->last() == reached : phases->contains(reached)));
        QObject* area = overlay->property("selectionArea").value<QObject*>();
        QCOMPARE(area->property("selecting").toBool(), false);
        if (!selection.isValid()) {
            QCOMPARE(area->property("currentSelection").toRectF(), QRectF());
            QVERIFY(flow.overlay()->isVisible());
            return;
        }
        QCOMPARE(area->property("currentSelection").toRectF().toRect(), selection);
        if (phase == CaptureLifecycle::Committing) {
            QTRY_VERIFY(!flow.overlay()->isVisible());
            QVERIFY(!document->captureModel()->isCapturing());
            return;
        }
        QVERIFY(flow.overlay()->isVisible());
        QVERIFY(flow.overlay()->flags().testFlag(Qt::WindowTransparentForInput));
        if (mode == 5) {
            QVERIFY(overlay->property("delayedCapturePending").toBool());
            QCOMPARE(overlay->property("pendingDelayedRect").toRectF().toRect(), selection);
            QCOMPARE(flow.initializer.captureStage(), QStringLiteral("countdown"));
        } else {
            QVERIFY(overlay->property("scrollCapturePending").toBool());
            QCOMPARE(scrollRegion.count(), 1);
            QCOMPARE(scrollRegion.first(), (QVariantList{selection.x(), selection.y(), selection.width(),
                                                         selection.height(), 0}));
            QVERIFY(!document->captureModel()->isCapturing());
            QCOMPARE(flow.initializer.captureStage(), QStringLiteral("scrolling"));
        }
        flow.lifecycle.cancel();
        QVERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY(!flow.overlay()->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(!overlay->property("delayedCapturePending").toBool());
        QVERIFY(!overlay->property("scrollCapturePending").toBool());
    }

    // A press before the first frames, or on behalf of a session that is over, does nothing.
    void aStaleOrEarlyPressDoesNothing_data()
    {
        QTest::addColumn<bool>("framesHeld");
        QTest::newRow("before the first frames") << true;
        QTest::newRow("stale generation") << false;
    }

    void aStaleOrEarlyPressDoesNothing()
    {
        QFETCH(bool, framesHeld);
        CaptureFlowFixture flow;
        // With the glass reticle's live preview the first frames wait for a real grab, which is held.
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        flow.captureEngine->setFrameImage(screen);
        SettingsManager::instance()->setReticleStyle(SettingsManager::Glass);
        const auto restore = qScopeGuard([&flow] {
            SettingsManager::instance()->setReticleStyle(SettingsManager::Intelligence);
            flow.captureEngine->allowGrabs();
            flow.lifecycle.cancel();
        });
        if (framesHeld)
            flow.captureEngine->holdGrabs();
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(flow.overlay()->isVisible());
        QObject* overlay = flow.captureRoot;
        if (!framesHeld) {
            QTRY_VERIFY(document->captureModel()->framesReady());
            overlay->setProperty("sessionGeneration", double(flow.lifecycle.generation() + 1));
        }
        QTest::qWait(50);
        QVERIFY(!overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QVERIFY(drag(QPoint(100, 100), QPoint(300, 300)));
        QTest::qWait(100);
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(flow.overlay()->isVisible());
        QVERIFY(document->captureModel()->currentSelection().isEmpty());
    }

    // The deferred hide of a commit does nothing once the session was refreshed meanwhile.
    void aDeferredHideOfAnOlderSessionDoesNothing()
    {
        CaptureFlowFixture flow;
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QTRY_VERIFY(flow.overlay()->isVisible());
        QObject* overlay = flow.captureRoot;
        QTRY_COMPARE(qulonglong(overlay->property("sessionGeneration").toDouble()), flow.lifecycle.generation());
        QMetaObject::invokeMethod(overlay, "hideAfterCapture");
        flow.lifecycle.activeSpaceChanged();
        QTest::qWait(50);
        QVERIFY(flow.overlay()->isVisible());
        QCOMPARE(qulonglong(overlay->property("sessionGeneration").toDouble()), flow.lifecycle.generation());
        QMetaObject::invokeMethod(overlay, "hideAfterCapture");
        QTRY_VERIFY(!flow.overlay()->isVisible());
        flow.lifecycle.cancel();
    }

    // Keys while another client has the focus: Space toggles a freeze once however long it is held, and
    // only in the region modes that freeze, without modifiers; Escape cancels in every mode.
    void keysReachTheOverlay_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("frozen");

        const QStringList held{QStringLiteral("keydown"), QStringLiteral("space"), QStringLiteral("sleep"),
                               QStringLiteral("0.8"), QStringLiteral("keyup"), QStringLiteral("space")};
        QTest::newRow("held Space freezes once") << 0 << held << true;
        QTest::newRow("text region freezes") << 4 << QStringList{QStringLiteral("key"), QStringLiteral("space")} << true;
        QTest::newRow("Shift+Space toggles nothing") << 0 << QStringList{QStringLiteral("key"), QStringLiteral("shift+space")}
                                                     << false;
        QTest::newRow("window mode") << 1 << QStringList{QStringLiteral("key"), QStringLiteral("space")} << false;
        QTest::newRow("delayed region") << 5 << QStringList{QStringLiteral("key"), QStringLiteral("space")} << false;
        QTest::newRow("scrolling region") << 8 << QStringList{QStringLiteral("key"), QStringLiteral("space")} << false;
    }

    void keysReachTheOverlay()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, keys);
        QFETCH(bool, frozen);
        OtherClientWindow other(QRect(0, 0, 400, 300));
        other.takeFocus();
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        if (mode != 1)
            QTRY_VERIFY(document->captureModel()->framesReady());
        QVERIFY(xdotool(keys));
        QTRY_COMPARE(document->captureModel()->frozen() || document->captureModel()->freezePending(), frozen);
        QTest::qWait(150);
        QCOMPARE(document->captureModel()->frozen() || document->captureModel()->freezePending(), frozen);
        QCOMPARE(other.keys(), 0);

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Canceled);
        QVERIFY(!flow.overlay()->isVisible());
        QCOMPARE(other.keys(), 0);
    }

    // A desktop switch while choosing re-places the window, clears the selection and restarts the
    // capture under the new generation; the opening's deferred start, still pending, does nothing.
    void aDesktopSwitchWhileChoosingRefreshesTheSession()
    {
        CaptureFlowFixture flow;
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QObject* overlay = flow.captureRoot;
        const qulonglong opened = flow.lifecycle.generation();
        flow.lifecycle.activeSpaceChanged();
        QCOMPARE(flow.lifecycle.generation(), opened + 1);
        QCOMPARE(qulonglong(overlay->property("sessionGeneration").toDouble()), opened + 1);
        QTRY_VERIFY(document->captureModel()->framesReady());
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Choosing);
        QVERIFY(flow.overlay()->isVisible());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        flow.lifecycle.cancel();
    }

    // With the glass style a region drag frosts the desktop out to 200 px around the selection: over a
    // checkerboard of single pixels, which neither a blur nor the live frame's reduced size keeps, the band
    // differs from the desktop, while the selection and what lies beyond the band show it unchanged (through
    // the compositing manager, or through the live backdrop without one).
    void aGlassDragFrostsAroundTheSelection()
    {
        SettingsManager::instance()->setReticleStyle(SettingsManager::Glass);
        m_desktop->paint(checker);
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        wireDocumentsToTheOverlay(flow);
        const auto restore = qScopeGuard([&flow] {
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            flow.lifecycle.cancel();
            SettingsManager::instance()->setReticleStyle(SettingsManager::Intelligence);
        });
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QVERIFY(flow.owner());
        QTRY_VERIFY_WITH_TIMEOUT(flow.owner()->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(200), native(200), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), native(300), native(250),
                         QStringLiteral("mousemove"), native(400), native(300)}));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Dragging);
        QObject* glass = selectionLayer(flow.captureRoot, "glassReticle");
        QVERIFY(glass);
        QTRY_VERIFY(glass->property("visible").toBool());
        QTRY_COMPARE(glass->property("selectionBounds").toRectF(), QRectF(200, 200, 200, 100));
        // The glass shows the live frame once it has loaded.
        QObject* frame = selectionLayer(flow.captureRoot, "captureFrameSource");
        QVERIFY(frame);
        QTRY_COMPARE(frame->property("status").toInt(), 1);
        QVERIFY(waitForFrameOnScreen(flow.overlay()));
        const QImage screen = rootScreenshot();
        QVERIFY(!screen.isNull());

        const double ratio = qApp->devicePixelRatio();
        // A black and a white pixel side by side, as the desktop has them.
        const auto shown = [&screen, ratio](QPoint logical) {
            const QPoint at(qRound(logical.x() * ratio), qRound(logical.y() * ratio));
            return near(screen.pixel(at), checker(at.x(), at.y()), 8)
                && near(screen.pixel(at.x() + 1, at.y()), checker(at.x() + 1, at.y()), 8);
        };
        const auto seen = [&screen, ratio](QPoint logical) {
            return QString::number(screen.pixel(qRound(logical.x() * ratio), qRound(logical.y() * ratio)), 16);
        };
        QStringList faults;
        // 10, 60 and 130 px out from each side.
        for (const QPoint band : {QPoint(190, 250), QPoint(140, 250), QPoint(70, 250), QPoint(410, 250),
                                  QPoint(460, 250), QPoint(530, 250), QPoint(300, 190), QPoint(300, 140),
                                  QPoint(300, 70), QPoint(300, 310), QPoint(300, 360), QPoint(300, 430)}) {
            if (shown(band))
                faults << QStringLiteral("no glass at %1,%2").arg(band.x()).arg(band.y());
        }
        // Inside, then beyond 200 px.
        for (const QPoint clear : {QPoint(210, 210), QPoint(300, 250), QPoint(390, 290), QPoint(610, 250),
                                   QPoint(300, 510), QPoint(20, 20), QPoint(20, 520)}) {
            if (!shown(clear))
                faults << QStringLiteral("not the desktop at %1,%2: %3").arg(clear.x()).arg(clear.y()).arg(seen(clear));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Arriving on another desktop, the window manager focuses that desktop's window after it has announced
    // the switch; the overlay takes the keyboard back, so that the space bar still freezes the capture.
    void theOverlayKeepsTheKeyboardAcrossADesktopSwitch()
    {
        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-n"), QStringLiteral("2")}));
        const auto oneDesktop = qScopeGuard([] {
            ManagedClientWindow::wmctrl({QStringLiteral("-s"), QStringLiteral("0")});
            ManagedClientWindow::wmctrl({QStringLiteral("-n"), QStringLiteral("1")});
        });
        ManagedClientWindow other(nativeRect(QRect(200, 200, 400, 300)), qRgb(40, 120, 200),
                                  QStringLiteral("Client on the second desktop"));
        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-i"), QStringLiteral("-r"), other.hexId(),
                                             QStringLiteral("-t"), QStringLiteral("1")}));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        QObject::connect(&flow.facade, &CrossPlatformManager::activeSpaceChanged, &flow.lifecycle,
                         &CaptureLifecycle::activeSpaceChanged);
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        Document* document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QTRY_VERIFY(document->captureModel()->framesReady());
        const qulonglong opened = flow.lifecycle.generation();

        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-s"), QStringLiteral("1")}));
        QTRY_VERIFY(flow.lifecycle.generation() > opened);
        const QString overlay = QString::number(flow.overlay()->winId());
        QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), overlay, 1000);

        QTRY_VERIFY(document->captureModel()->framesReady());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("space")}));
        QTRY_VERIFY(document->captureModel()->frozen() || document->captureModel()->freezePending());
        QCOMPARE(other.keys(), 0);
    }

    // While dragging, a desktop switch cancels the capture and the overlay hides.
    void aDesktopSwitchWhileDraggingCancels()
    {
        CaptureFlowFixture flow;
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QTRY_VERIFY(flow.owner() && flow.owner()->captureModel()->framesReady());
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(100), native(100), QStringLiteral("mousedown"),
                         QStringLiteral("1"), QStringLiteral("mousemove"), native(200), native(200)}));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Dragging);
        flow.lifecycle.activeSpaceChanged();
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Canceled);
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    }

    // A delayed region: the fixed outline, the overlay letting the pointer through and the countdown window
    // above it at the top centre of the screen; hovering pauses the count, a click cancels and nothing is
    // captured.
    void aDelayedRegionCountsDownAboveTheOverlay()
    {
        // Long enough for the screenshot and the hover to happen within the count.
        SettingsManager::instance()->setCaptureDelaySeconds(5);
        CaptureFlowFixture flow;
        const auto restore = qScopeGuard([&flow] {
            SettingsManager::instance()->setCaptureDelaySeconds(5);
            flow.lifecycle.cancel();
        });
        QObject* overlay = flow.captureRoot;
        flow.initializer.startCapture(5, QStringLiteral("hotkey"));
        QPointer<Document> document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(document->captureModel()->framesReady());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QTRY_VERIFY(overlay->property("nativeCaptureInputActive").toBool());
        QVERIFY(drag(QPoint(100, 100), QPoint(300, 250)));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Countdown);

        QObject* outline = selectionLayer(overlay, "delayedOutline");
        QVERIFY(outline->property("visible").toBool());
        QCOMPARE(QRectF(outline->property("x").toReal(), outline->property("y").toReal(),
                        outline->property("width").toReal(), outline->property("height").toReal()),
                 QRectF(100, 100, 200, 150));
        QVERIFY(!selectionLayer(overlay, "capturePreview")->property("visible").toBool()
                || selectionLayer(overlay, "capturePreview")->property("opacity").toReal() < 1);

        auto* pip = qobject_cast<QWindow*>(selectionLayer(overlay, "pipWindow"));
        QVERIFY(pip);
        QTRY_VERIFY(pip->isVisible() && pip->isExposed());
        const QRect screen = document->captureModel()->getScreenGeometryForIndex(0);
        const QRect placed = pip->geometry();
        QCOMPARE(placed.x(), screen.x() + qRound((screen.width() - placed.width()) / 2.0));
        QCOMPARE(placed.y(), screen.y() + qRound(pip->property("topMargin").toReal()));
        QCOMPARE(pip->objectName(), QStringLiteral("capturePip"));
        QCOMPARE(pip->title(), QStringLiteral("Kestrelio Countdown"));
        QVERIFY(pip->flags().testFlag(Qt::Tool) && pip->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!pip->flags().testFlag(Qt::WindowTransparentForInput));
        QVERIFY(flow.overlay()->flags().testFlag(Qt::WindowTransparentForInput));
        QObject* countdown = selectionLayer(overlay, "countdown");
        // Sticky on every desktop, and stacked above the click-through overlay.
        QVERIFY2(X11TestSupport::xprop(pip, QStringLiteral("_NET_WM_STATE")).contains(QStringLiteral("_NET_WM_STATE_STICKY")),
                 qPrintable(X11TestSupport::xprop(pip, QStringLiteral("_NET_WM_STATE"))));
        QTRY_VERIFY(isAbove(xcb_window_t(pip->winId()), xcb_window_t(flow.overlay()->winId())));
        // Without a compositing manager the window is cut to what the pip draws: the screen shows the
        // desktop beneath the window's corner and the card's own colour inside it.
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR")) {
            QVERIFY(pip->mask().isEmpty());
        } else {
            QRegion shape;
            for (const QVariant& row : countdown->property("shapeRects").toList())
                shape += row.toRectF().toAlignedRect();
            const QRect card = countdown->property("cardRect").toRectF().toAlignedRect();
            QVERIFY(card.isValid() && card.width() < placed.width() && shape.boundingRect() == card);
            QTRY_COMPARE(pip->mask(), shape);
            QVERIFY(waitForFrameOnScreen(pip));
            const QImage screenshot = rootScreenshot();
            QVERIFY(!screenshot.isNull());
            const QPoint corner(qRound(placed.x() * qApp->devicePixelRatio()), qRound(placed.y() * qApp->devicePixelRatio()));
            QVERIFY2(near(screenshot.pixel(corner), pattern(corner.x(), corner.y()), 8),
                     qPrintable(QString::number(screenshot.pixel(corner), 16)));
            // The card fades in and eases its colour: its pixel is read until it has settled.
            QObject* cardItem = countdown->property("card").value<QObject*>();
            const QPoint inside = (placed.topLeft() + card.topLeft() + QPoint(12, 30)) * qApp->devicePixelRatio();
            const auto face = [cardItem] { return cardItem->property("color").value<QColor>(); };
            QTRY_VERIFY2(near(rootScreenshot().pixel(inside), face().rgb(), 8),
                         qPrintable(QString::number(rootScreenshot().pixel(inside), 16) + " against " + face().name()));
        }

        QVERIFY(xdotool(QStringList{QStringLiteral("mousemove")} + nativeCentre(pip)));
        QTRY_VERIFY(countdown->property("hovered").toBool());
        const int remaining = countdown->property("remaining").toInt();
        QTest::qWait(1500);
        QCOMPARE(countdown->property("remaining").toInt(), remaining);
        QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Countdown);

        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Canceled);
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY(!pip->isVisible());
        QVERIFY(!document || document->captureModel()->currentSelection().isEmpty());
        const QList<QVariantMap> cancelled = flow.events(QStringLiteral("capture_cancelled"));
        QCOMPARE(cancelled.size(), 1);
        QCOMPARE(cancelled.first().value(QStringLiteral("stage")).toString(), QStringLiteral("countdown"));
    }

    // The delayed screen: no reticle and no miniature, the pointer let through from the start, the whole
    // screen taken when the count ends.
    void aDelayedScreenLetsThePointerThroughFromTheStart()
    {
        SettingsManager::instance()->setCaptureDelaySeconds(1);
        CaptureFlowFixture flow;
        const auto restore = qScopeGuard([&flow] {
            SettingsManager::instance()->setCaptureDelaySeconds(5);
            flow.lifecycle.cancel();
        });
        QImage screen(1920, 1080, QImage::Format_RGB32);
        screen.fill(Qt::darkCyan);
        flow.captureEngine->setScreenImage(screen);
        const QList<CaptureLifecycle::Phase>* phases = recordPhases(flow.lifecycle);
        QObject* overlay = flow.captureRoot;
        flow.initializer.startCapture(6, QStringLiteral("hotkey"));
        const QPointer<Document> document = flow.owner();
        QVERIFY(document);
        QTRY_VERIFY(overlay->property("delayedCapturePending").toBool());
        QTRY_VERIFY(flow.overlay()->flags().testFlag(Qt::WindowTransparentForInput));
        for (const char* name : {"glowReticle", "rainbowReticle", "simpleReticle", "glassReticle", "capturePreview",
                                 "delayedOutline"})
            QVERIFY2(!selectionLayer(overlay, name)->property("visible").toBool(), name);
        auto* pip = qobject_cast<QWindow*>(selectionLayer(overlay, "pipWindow"));
        QTRY_VERIFY(pip->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(phases->contains(CaptureLifecycle::Committing), 5000);
        QVERIFY(phases->contains(CaptureLifecycle::Countdown));
        QVERIFY(!phases->contains(CaptureLifecycle::Dragging));
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY(!pip->isVisible());
        QTRY_VERIFY(document && document->captureModel()->frameCount() > 0);
    }

    // End to end on the real desktop: what the screen shows when a one-second count ends is committed,
    // not what it showed at the release.
    void aDelayedRegionCommitsTheScreenAtTheEnd()
    {
        SettingsManager::instance()->setCaptureDelaySeconds(1);
        const auto restore = qScopeGuard([] { SettingsManager::instance()->setCaptureDelaySeconds(5); });
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        flow.wireDocuments();
        QPointer<Document> document;
        std::shared_ptr<QImage> committed;
        followCreatedDocument(flow, document, committed);
        flow.initializer.startCapture(5, QStringLiteral("hotkey"));
        QVERIFY(document);
        QTRY_VERIFY(flow.overlay()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(document->captureModel()->framesReady(), 10000);
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());

        const double ratio = qApp->devicePixelRatio();
        const QList<CaptureLifecycle::Phase>* phases = recordPhases(flow.lifecycle);
        QVERIFY(drag(QPoint(qRound(200 / ratio), qRound(150 / ratio)), QPoint(qRound(600 / ratio), qRound(450 / ratio))));
        QTRY_COMPARE(flow.lifecycle.phase(), CaptureLifecycle::Countdown);
        QElapsedTimer counting;
        counting.start();
        m_desktop->paint(true);
        QTRY_VERIFY_WITH_TIMEOUT(phases->contains(CaptureLifecycle::Committing), 5000);
        QVERIFY2(counting.elapsed() >= 800, qPrintable(QString::number(counting.elapsed())));
        QTRY_VERIFY(!flow.overlay()->isVisible());

        QTRY_VERIFY_WITH_TIMEOUT(!committed->isNull(), 10000);
        const QImage frame = *committed;
        QCOMPARE(frame.size(), QSize(400, 300));
        for (const QPoint inside : {QPoint(10, 10), QPoint(200, 150), QPoint(389, 289)})
            QVERIFY2(frame.pixel(inside) != pattern(200 + inside.x(), 150 + inside.y()), "the frame of the release");
        // Known fault: without a compositing manager the live stream reads the overlay's own pixels.
        if (qEnvironmentVariableIsSet("KESTRELIO_TEST_COMPOSITOR")) {
            for (const QPoint inside : {QPoint(10, 10), QPoint(200, 150), QPoint(389, 289)})
                QCOMPARE(frame.pixel(inside), qRgb(250, 10, 10));
        }
        settle(flow, document);
    }

    // Another application's active full-screen window and a dock that reserves the bottom of the screen
    // stay below the overlay; the program's windows above the overlay stay above it, both one shown
    // before the overlay and the scrolling controls shown once a scrolling region is chosen.
    void theOverlayStandsAboveFullScreenWindowsAndDocks()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        ManagedClientWindow dock(nativeRect(QRect(0, screen.height() - 40, screen.width(), 40)), qRgb(20, 20, 160),
                                 QStringLiteral("Dock"), ManagedClientWindow::BottomDock);
        ManagedClientWindow other(nativeRect(QRect(100, 100, 500, 300)), qRgb(200, 40, 40),
                                  QStringLiteral("Full-screen client"));
        QVERIFY(other.makeFullScreenAndActive());
        QTRY_VERIFY(other.isFullScreen());
        // The window manager puts an active full-screen window above every level it manages.
        QTRY_VERIFY(isAbove(other.id(), dock.id()));

        CaptureFlowFixture flow;
        CompanionWindow companion(&flow.facade, QRect(700, 40, 200, 80));
        companion.show();
        QVERIFY(QTest::qWaitForWindowExposed(&companion));
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(8, QStringLiteral("hotkey"));
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay()));
        const auto overlay = xcb_window_t(flow.overlay()->winId());
        QTRY_VERIFY(isAbove(overlay, other.id()));
        QVERIFY(isAbove(overlay, dock.id()));
        QVERIFY(isAbove(xcb_window_t(companion.winId()), overlay));

        QVERIFY(ManagedClientWindow::wmctrl({QStringLiteral("-i"), QStringLiteral("-a"), other.hexId()}));
        QTest::qWait(300);
        QVERIFY(isAbove(overlay, other.id()));

        QTRY_VERIFY(flow.owner()->captureModel()->framesReady());
        QTRY_VERIFY(flow.captureRoot->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QVERIFY(drag(QPoint(50, 60), QPoint(250, 160)));
        QTRY_VERIFY(flow.hud()->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(flow.hud()));
        QTRY_VERIFY(isAbove(xcb_window_t(flow.hud()->winId()), overlay));
        QVERIFY(isAbove(overlay, other.id()));
        QVERIFY(isAbove(xcb_window_t(companion.winId()), overlay));

        // The next show raises the overlay above what came up meanwhile, and the companion above it.
        flow.lifecycle.cancel();
        QTRY_VERIFY(!flow.overlay()->isVisible());
        OtherClientWindow later(nativeRect(QRect(150, 150, 300, 200)));
        QVERIFY(isAbove(later.id(), overlay));
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay()));
        QTRY_VERIFY(isAbove(overlay, later.id()));
        QVERIFY(isAbove(overlay, other.id()));
        QVERIFY(isAbove(xcb_window_t(companion.winId()), overlay));
    }

    // A dock that reserves a band at the bottom of the screen lifts what the overlay keeps above the
    // dock by the band's height, for as long as the band is reserved.
    void theDockClearanceFollowsAStrut()
    {
        CaptureFlowFixture flow;
        const auto cancel = qScopeGuard([&flow] { flow.lifecycle.cancel(); });
        flow.initializer.startCapture(0, QStringLiteral("hotkey"));
        QVERIFY(QTest::qWaitForWindowExposed(flow.overlay()));
        QObject* overlay = flow.captureRoot;
        QCOMPARE(overlay->property("_dockClearance").toDouble(), 0.0);

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QRect band = nativeRect(QRect(0, screen.height() - 48, screen.width(), 48));
        {
            ManagedClientWindow dock(band, qRgb(20, 20, 160), QStringLiteral("Dock"), ManagedClientWindow::BottomDock);
            QTRY_COMPARE(overlay->property("_dockClearance").toDouble(), 48.0);
            dock.removeStrut();
            QTRY_COMPARE(overlay->property("_dockClearance").toDouble(), 0.0);
            dock.setBottomStrut(band);
            QTRY_COMPARE(overlay->property("_dockClearance").toDouble(), 48.0);
        }
        QTRY_COMPARE(overlay->property("_dockClearance").toDouble(), 0.0);
        QVERIFY(flow.overlay()->isVisible());
    }

    // In window mode a click on another application's window captures exactly that window; a click on
    // the bare desktop does nothing.
    // Before the pointer moves, the readout names where it stands and the window under it is highlighted.
    void theOverlayStartsFromThePointer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("region") << 0;
        QTest::newRow("window") << 1;
    }

    void theOverlayStartsFromThePointer()
    {
        QFETCH(int, mode);
        const QRect geometry = nativeRect(QRect(300, 200, 400, 250));
        ManagedClientWindow target(geometry, qRgb(30, 160, 90), QStringLiteral("Coloured client"));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        flow.wireDocuments();
        const QPoint point = geometry.center();
        const QPoint resting = QCursor::pos();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())}));
        QTRY_VERIFY(QCursor::pos() != resting);
        flow.initializer.startCapture(mode, QStringLiteral("hotkey"));
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(flow.overlay()->isVisible());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());
        const QPoint local = QCursor::pos() - flow.overlay()->position();
        if (mode == 1) {
            QTRY_COMPARE(hoveredWindowId(overlay), qulonglong(target.id()));
        } else {
            QTRY_COMPARE(overlay->property("previewCursorPoint").toPointF().toPoint(), local);
            QObject* preview = overlay->findChild<QObject*>(QStringLiteral("capturePreview"));
            QVERIFY(preview);
            QCOMPARE(preview->property("readout").toString(), QStringLiteral("%1, %2").arg(local.x()).arg(local.y()));
        }
        flow.lifecycle.cancel();
        QTRY_VERIFY(!flow.overlay()->isVisible());
    }

    void aWindowClick_data()
    {
        QTest::addColumn<bool>("onWindow");
        QTest::newRow("on a window") << true;
        QTest::newRow("on the bare desktop") << false;
    }

    void aWindowClick()
    {
        QFETCH(bool, onWindow);
        const QRect geometry = nativeRect(QRect(300, 200, 400, 250));
        const QRgb colour = qRgb(30, 160, 90);
        ManagedClientWindow target(geometry, colour, QStringLiteral("Coloured client"));
        CaptureFlowFixture flow(PlatformFactory::createCaptureEngine().release());
        flow.wireDocuments();
        QPointer<Document> document;
        std::shared_ptr<QImage> finalFrame;
        QObject::connect(&flow.documents.documents, &DocumentManager::documentCreated, [&](Document* created) {
            document = created;
            finalFrame = takenWhenFinal(created, [](CaptureModel* model) { return model->getCurrentFrameImage(); });
        });
        flow.initializer.startCapture(1, QStringLiteral("hotkey"));
        QVERIFY(document);
        QObject* overlay = flow.captureRoot;
        QTRY_VERIFY(flow.overlay()->property("nativeCaptureInputActive").toBool());
        QTRY_VERIFY(overlay->property("selectionArea").value<QObject*>()->property("enabled").toBool());

        const QPoint point = onWindow ? geometry.center() : geometry.bottomRight() + QPoint(150, 150);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())}));
        if (onWindow) {
            QTRY_COMPARE(hoveredWindowId(overlay), qulonglong(target.id()));
        } else {
            QTest::qWait(200);
            QCOMPARE(hoveredWindowId(overlay), 0ull);
        }
        const QList<CaptureLifecycle::Phase>* phases = recordPhases(flow.lifecycle);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        if (!onWindow) {
            QTest::qWait(300);
            QCOMPARE(flow.lifecycle.phase(), CaptureLifecycle::Choosing);
            QVERIFY(phases->isEmpty());
            QVERIFY(flow.overlay()->isVisible());
            QCOMPARE(document->captureModel()->frameCount(), 0);
            flow.lifecycle.cancel();
            QTRY_VERIFY(!flow.overlay()->isVisible());
            return;
        }
        QTRY_VERIFY(phases->contains(CaptureLifecycle::Committing));
        QTRY_VERIFY(!flow.overlay()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!finalFrame->isNull(), 10000);
        // The window as it stands on the screen: in its frame, with the frame's decorations.
        const QImage frame = *finalFrame;
        const QMargins extents = target.frameExtents();
        QCOMPARE(frame.size(), geometry.size().grownBy(extents));
        QString mismatch;
        for (int y = 0; y < geometry.height() && mismatch.isEmpty(); y += 7) {
            for (int x = 0; x < geometry.width() && mismatch.isEmpty(); x += 11) {
                const QRgb pixel = frame.pixel(extents.left() + x, extents.top() + y);
                if ((pixel & 0xffffff) != (colour & 0xffffff))
                    mismatch = QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 0, 16);
            }
        }
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QCOMPARE(frame.pixel(extents.left() + geometry.width() - 1, extents.top() + geometry.height() - 1) & 0xffffff,
                 colour & 0xffffff);
        settle(flow, document);
    }

private:
    QTemporaryDir m_config;
    std::unique_ptr<PatternDesktop> m_desktop;
};

QTEST_MAIN(TestCaptureOverlay)
#include "tst_captureoverlay.moc"
