#include "capturehistoryimageprovider.h"
#include "document.h"
#include "documenttestsupport.h"
#include "exportmanager.h"
#include "historytestsupport.h"
#include "manualanimationclock.h"
#include "settingsmanager.h"
#include "shelltestsupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QQmlExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <qpa/qplatformscreen.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <functional>
#include <memory>

using WindowType = WindowManager::WindowType;

namespace {

const QString kName = QStringLiteral("previewFolder");
const QString kConfirmName = QStringLiteral("deleteConfirm");
const QByteArray kPlainWindow = "import QtQuick\nWindow { width: 200; height: 100 }\n";
constexpr int kCards = 5;

}

// The platform facade as the folder sees it: what it was asked to do, and a global cursor the test moves.
class RecordingPlatform : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void setWindowClickThrough(QWindow*, bool passThrough) { clickThrough.append(passThrough); }
    Q_INVOKABLE void setWindowZOrder(QWindow* window, int level, QWindow* relativeTo)
    {
        zOrders.append({level, relativeTo});
        levels.insert(window, level);
    }
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow*, bool) {}
    Q_INVOKABLE void setWindowHasShadow(QWindow*, bool) { ++overrides; }
    Q_INVOKABLE void setWindowAcceptsMouseMoved(QWindow*, bool) {}
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow*, bool) {}
    Q_INVOKABLE void setWindowNonActivating(QWindow*, bool) {}
    Q_INVOKABLE void fitWindowToItsMonitorNative(QWindow*) {}
    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject*, bool enabled) { tracking = enabled; }
    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject*, bool enabled) { pressTracking = enabled; }
    Q_INVOKABLE bool isCompositingActive() const { return compositing; }
    Q_INVOKABLE QPointF cursorPosition() const { return cursor; }

    void moveCursor(const QPointF& pos)
    {
        cursor = pos;
        emit globalMouseMoved(pos);
    }

    QList<bool> clickThrough;
    QList<std::pair<int, QWindow*>> zOrders;
    QHash<QWindow*, int> levels;
    int overrides = 0;
    bool tracking = false;
    bool pressTracking = false;
    QPointF cursor;
    bool compositing = true;

signals:
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);
};

// Calls back for each processing overlay as it shows, with its message and flag already set.
class OverlayWatch : public QObject
{
public:
    explicit OverlayWatch(std::function<void(QWindow*)> shown)
        : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }
    ~OverlayWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWindow*>(watched);
        if (event->type() == QEvent::Show && window && window->objectName() == QStringLiteral("processingOverlay"))
            m_shown(window);
        return false;
    }

private:
    std::function<void(QWindow*)> m_shown;
};

// The preview folder window with the real window manager, a save folder of five captures and a
// recording platform, offscreen on a 1440 x 900 screen at the origin beside a 1920 x 1080 one.
class TestPreviewFolderWindow : public QObject
{
    Q_OBJECT

private:
    // Shows the folder through the window manager's show path with the cursor at the point.
    QWindow* showFolder(const QPoint& cursor = QPoint(700, 450))
    {
        QCursor::setPos(cursor);
        m_platform->cursor = cursor;
        m_shell->manager->showPreviewFolder();
        QCoreApplication::processEvents();
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == kName)
                return window;
        }
        return nullptr;
    }

    static QImage imageAt(const QString& url)
    {
        const QUrl parsed(url);
        return QImage(parsed.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + parsed.path() : parsed.toLocalFile());
    }

    static bool isPowerOfTwo(int side) { return side > 0 && (side & (side - 1)) == 0; }

    // A texture of its own, never shared in the atlas (at most 4096 px wide, for images below half its size),
    // with each side a power of two as the image's is; a few rows, quick to decode.
    static bool isSameKind(const QSize& standIn, const QSize& image)
    {
        return std::max(standIn.width(), standIn.height()) >= 2048 && standIn.width() * standIn.height() <= 2049 * 4
               && isPowerOfTwo(standIn.width()) == isPowerOfTwo(image.width())
               && isPowerOfTwo(standIn.height()) == isPowerOfTwo(image.height());
    }

    QVariant eval(QObject* folder, const QString& expression)
    {
        QQmlExpression expr(qmlContext(folder), folder, expression);
        const QVariant value = expr.evaluate();
        if (expr.hasError())
            qWarning().noquote() << expression << expr.error().toString();
        return value;
    }

    QString stageState(QObject* folder) { return eval(folder, QStringLiteral("folderState")).toString(); }

    QRectF rectOf(QObject* folder, const QString& expression) { return eval(folder, expression).toRectF(); }

    QPointF cardPlace(QObject* folder, int index)
    {
        return QPointF(eval(folder, QStringLiteral("stage.cardStack.itemAt(%1).x").arg(index)).toReal(),
                       eval(folder, QStringLiteral("stage.cardStack.itemAt(%1).y").arg(index)).toReal());
    }

    qreal cardRotation(QObject* folder, int index)
    {
        return eval(folder, QStringLiteral("stage.cardStack.itemAt(%1).rotation").arg(index)).toReal();
    }

    QWindow* folderWindow()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == kName)
                return window;
        }
        return nullptr;
    }

    // A capture of the selection, saved at a path the history's image provider names.
    std::unique_ptr<Document> captureDocument(const QRect& selection)
    {
        auto document = std::make_unique<Document>(
            DocumentTestSupport::makeCapture({selection.size()}, QRect(QPoint(0, 0), selection.size())));
        document->setFilePath(m_root.filePath(QStringLiteral("pending.kescapture")));
        return document;
    }

    // Completes a capture on the stepping clock; the clock then counts from the deferred warp's start.
    QWindow* completeCapture(Document* document, const QRect& screen, const QRect& source)
    {
        if (!m_clock) {
            m_clock = std::make_unique<ManualAnimationClock>();
            m_clock->installRunning();
        }
        m_shell->manager->notifyCaptureCompleted(document, screen, source);
        return folderWindow();
    }

    void transition(QObject* folder, const QString& state)
    {
        eval(folder, QStringLiteral("stage.transitionTo('%1')").arg(state));
    }


    QWindow* windowNamed(const QString& name)
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == name)
                return window;
        }
        return nullptr;
    }

    // A fresh save folder of that many captures, listed by the history; cleanup() goes back to the
    // folder of five.
    QStringList useSaveFolder(int count)
    {
        const QString folder = m_root.filePath(QStringLiteral("batch %1").arg(++m_batches));
        QDir().mkpath(folder);
        QStringList paths;
        for (int i = 0; i < count; ++i) {
            paths.append(QDir(folder).filePath(QStringLiteral("shot %1.kescapture").arg(i)));
            if (!HistoryTest::writeDocument(paths.last()))
                return {};
        }
        SettingsManager::instance()->setSaveDirectory(folder);
        if (!HistoryTest::waitForListing(*m_history) || !QTest::qWaitFor([&] { return m_history->rowCount() == count; }))
            return {};
        return paths;
    }

    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files);
    }

    QString trashFolder() const
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash");
    }

    // The action bar of the card, whose buttons ask the folder for the actions.
    QQuickItem* actionBarOf(QObject* folder, int card)
    {
        return qobject_cast<QQuickItem*>(
            eval(folder, QStringLiteral("stage.cardStack.itemAt(%1).actionBar").arg(card)).value<QObject*>());
    }

    QString itemText(QWindow* window, const QString& name)
    {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        QQuickItem* item = quickWindow ? findItem(quickWindow->contentItem(), name) : nullptr;
        return item ? item->property("text").toString() : QString();
    }

    RecordingAnalytics::Event lastEvent(const QString& name) const
    {
        const auto& events = m_shell->analytics.events();
        for (auto it = events.crbegin(); it != events.crend(); ++it) {
            if (it->name == name)
                return *it;
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        // A missing data folder would move trashed files under the current folder.
        QVERIFY(QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME")));
        // Shares go to one application of the test's own.
        const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(HistoryTest::writeFile(applications + QStringLiteral("/viewer.desktop"),
                                       "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n"
                                       "MimeType=image/jpeg;image/png;\n"));
        const QString saves = m_root.filePath(QStringLiteral("saves"));
        QVERIFY(QDir().mkpath(saves));
        for (int i = 0; i < kCards; ++i)
            QVERIFY(HistoryTest::writeDocument(QDir(saves).filePath(QStringLiteral("shot %1.kescapture").arg(i))));
        SettingsManager::instance()->setSaveDirectory(saves);
        m_history = std::make_unique<CaptureHistoryModel>(SettingsManager::instance());
        QVERIFY(HistoryTest::waitForListing(*m_history));
        QCOMPARE(m_history->rowCount(), kCards);
    }

    void init()
    {
        SettingsManager::instance()->setPreviewFolderCorner(SettingsManager::BottomLeft);
        SettingsManager::instance()->setPerformanceMode(false);
        m_shell = std::make_unique<ShellFixture>();
        m_platform = std::make_unique<RecordingPlatform>();
        QQmlContext* context = m_shell->engine->rootContext();
        context->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
        context->setContextProperty(QStringLiteral("captureHistoryModel"), m_history.get());
        context->setContextProperty(QStringLiteral("analytics"), &m_shell->analytics);
        m_shell->engine->addImageProvider(QStringLiteral("capturehistory"), new CaptureHistoryImageProvider);
    }

    void cleanup()
    {
        m_clock.reset();
        m_shell.reset();
        m_platform.reset();
        SettingsManager::instance()->setDeleteBehavior(SettingsManager::AskEveryTime);
        const QString saves = m_root.filePath(QStringLiteral("saves"));
        if (SettingsManager::instance()->saveDirectory() != saves) {
            SettingsManager::instance()->setSaveDirectory(saves);
            QVERIFY(HistoryTest::waitForListing(*m_history));
            QTRY_COMPARE(m_history->rowCount(), kCards);
        }
    }

    void coversItsScreenWithTheChromeInTheCorner()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(folder->objectName(), kName);
        QCOMPARE(folder->title(), QStringLiteral("Kestrelio Recent Captures"));
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        QCOMPARE(eval(folder, "stage.chrome.x").toReal(), 17.0);
        QCOMPARE(eval(folder, "stage.chrome.y").toReal(), 686.0);
        QCOMPARE(eval(folder, "layout.cardWidth").toInt(), 189);
        QCOMPARE(eval(folder, "layout.cardHeight").toInt(), 142);
        QCOMPARE(eval(folder, "stage.cardStack.count").toInt(), kCards);
        QVERIFY(m_platform->tracking);
        // Shown click-through, and the level above every other window.
        QCOMPARE(m_platform->clickThrough.value(0), true);
        QCOMPARE(m_platform->zOrders.last().first, int(CrossPlatformManager::AboveOverlay));
    }

    // A completed capture shows the folder on the capture's screen in "incoming", passing every click; one
    // without a document cannot warp and lands at once, reporting after the bump.
    void aCaptureShowsTheFolderOnItsScreen()
    {
        QSignalSpy settled(m_shell->manager.get(), &WindowManager::captureRevealSettled);
        QWindow* folder = completeCapture(nullptr, QRect(1440, -180, 1920, 1080), QRect(1500, 0, 100, 100));
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QCOMPARE(stageState(folder), QStringLiteral("incoming"));
        QCOMPARE(eval(folder, "_ignoringMouseEvents").toBool(), true);
        m_clock->stepBy(16);
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(eval(folder, "arrival.warpPlaying").toBool(), false);
        QCOMPARE(eval(folder, "stage.chrome.opacity").toReal(), 1.0);
        QCOMPARE(eval(folder, "arrival.topCardRevealed").toBool(), true);
        m_clock->stepBy(500);
        QCOMPARE(settled.count(), 0);
        m_clock->stepBy(120);
        QCOMPARE(settled.count(), 1);
    }

    // The arrival on the stepping clock, counted from the warp's start a turn after the completion. With the
    // cursor resting in the hover zone the cards roll out once they have landed; the bump and the notice
    // keep their times.
    void arrivalTimeline_data()
    {
        QTest::addColumn<int>("corner");
        QTest::addColumn<qreal>("bump");
        QTest::addColumn<QPointF>("cursor");
        QTest::addColumn<QString>("landing");
        QTest::newRow("left corner") << int(SettingsManager::BottomLeft) << -1.0 << QPointF() << "condensed";
        QTest::newRow("right corner") << int(SettingsManager::BottomRight) << 1.0 << QPointF() << "condensed";
        QTest::newRow("left corner, cursor in the hover zone")
            << int(SettingsManager::BottomLeft) << -1.0 << QPointF(150, 700) << "rollover";
        QTest::newRow("right corner, cursor in the hover zone")
            << int(SettingsManager::BottomRight) << 1.0 << QPointF(1290, 700) << "rollover";
    }

    void arrivalTimeline()
    {
        QFETCH(int, corner);
        QFETCH(qreal, bump);
        QFETCH(QPointF, cursor);
        QFETCH(QString, landing);
        SettingsManager::instance()->setPreviewFolderCorner(SettingsManager::PreviewFolderCorner(corner));
        QSignalSpy settled(m_shell->manager.get(), &WindowManager::captureRevealSettled);
        const std::unique_ptr<Document> document = captureDocument(QRect(400, 200, 640, 360));
        QWindow* folder = completeCapture(document.get(), QRect(0, 0, 1440, 900), QRect(400, 200, 640, 360));
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(eval(folder, "arrival.warpPlaying").toBool(), true);
        QCOMPARE(eval(folder, "stage.warpLoader.item === null").toBool(), true);
        // The warp starts on the next turn; the clock counts from there.
        QTRY_VERIFY(eval(folder, "stage.warpLoader.item !== null").toBool());
        if (!cursor.isNull())
            m_platform->moveCursor(cursor);
        const auto near = [&](const char* expression, qreal expected, qreal tolerance) {
            const qreal value = eval(folder, QString::fromLatin1(expression)).toReal();
            return qAbs(value - expected) <= tolerance
                ? QString() : QStringLiteral("%1 is %2, expected %3").arg(expression).arg(value).arg(expected);
        };
        const auto check = [&](const QString& fault) { QVERIFY2(fault.isEmpty(), qPrintable(fault)); };

        m_clock->stepBy(250);
        QCOMPARE(stageState(folder), QStringLiteral("incoming"));
        QCOMPARE(eval(folder, "stage.warpLoader.item.sourceRect").toRectF(), QRectF(400, 200, 640, 360));
        QCOMPARE(eval(folder, "stage.warpLoader.item.anchorCorner").toInt(), corner);
        QCOMPARE(eval(folder, "stage.warpLoader.item.sourceImagePath").toString(),
                 QStringLiteral("image://capturehistory/")
                     + QString::fromUtf8(QUrl::toPercentEncoding(document->filePath())));
        check(near("stage.chrome.opacity", 0.875, 0.03));
        check(near("stage.cardStack.itemAt(0).opacity", 0, 0));
        m_clock->stepBy(240);
        check(near("stage.cardStack.itemAt(0).opacity", 0.75 * 60 / 90, 0.15));
        QCOMPARE(eval(folder, "stage.warpLoader.item !== null").toBool(), true);
        QCOMPARE(stageState(folder), QStringLiteral("incoming"));
        // The warp may trail the clock by part of a frame: its end is found a millisecond at a time, and
        // what follows counts from the landing.
        for (int ms = 0; ms < 30 && eval(folder, "stage.warpLoader.item !== null").toBool(); ++ms)
            m_clock->stepBy(1);
        QCOMPARE(eval(folder, "stage.warpLoader.item === null").toBool(), true);
        QCOMPARE(eval(folder, "arrival.warpPlaying").toBool(), false);
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        // One turn later the cards roll out under a resting cursor.
        QCoreApplication::processEvents();
        QCOMPARE(stageState(folder), landing);
        QCOMPARE(eval(folder, "stage.chrome.opacity").toReal(), 1.0);
        check(near("arrival.chromeBumpX", 0, 0));
        // The bump joins the clock on the turn after the landing that starts it.
        m_clock->stepBy(230);
        check(near("arrival.chromeBumpX", 0, 0));
        m_clock->stepBy(50);
        check(near("arrival.chromeBumpX", 2.4 * bump, 1.0));
        m_clock->stepBy(60);
        check(near("arrival.chromeBumpX", 3.9 * bump, 0.2));
        m_clock->stepBy(100);
        check(near("arrival.chromeBumpX", 0.6 * bump, 0.3));
        QCOMPARE(settled.count(), 0);
        m_clock->stepBy(150);
        QCOMPARE(eval(folder, "arrival.chromeBumpX").toReal(), 0.0);
        QCOMPARE(settled.count(), 1);
        m_clock->stepBy(500);
        QCOMPARE(settled.count(), 1);
    }

    // What the folder's window is cut to in this frame without a compositing manager.
    QRegion drawnShape(QObject* folder)
    {
        QRegion shape;
        for (const QVariant& row : eval(folder, "stage.drawnFootprint()").toList())
            shape += row.toRectF().toAlignedRect();
        return shape;
    }

    // Without a compositing manager the capture flies in all the same: frame by frame the window's shape
    // holds the image on its way from the selection into the card, and nothing far from both; after the
    // landing it holds the cards and the chrome.
    void withoutCompositingTheShapeFollowsTheFlight()
    {
        m_platform->compositing = false;
        const QRect selection(400, 200, 640, 360);
        const std::unique_ptr<Document> document = captureDocument(selection);
        QWindow* folder = completeCapture(document.get(), QRect(0, 0, 1440, 900), selection);
        QVERIFY(folder && folder->isVisible());
        QTRY_VERIFY(eval(folder, "stage.warpLoader.item !== null").toBool());
        const QRect card = rectOf(folder, "layout.landingCardRect()").toRect();
        QList<QRect> flight;
        for (int frame = 0; frame < 10 && eval(folder, "stage.warpLoader.item !== null").toBool(); ++frame) {
            m_clock->stepBy(16);
            const QRegion shape = drawnShape(folder);
            QVERIFY(!shape.contains(QPoint(1300, 80)));
            if (!flight.contains(shape.boundingRect()))
                flight.append(shape.boundingRect());
        }
        QVERIFY2(flight.size() >= 5, qPrintable(QStringLiteral("%1 shapes in 10 frames").arg(flight.size())));
        // Away from the selection, toward the card: its top moves down, its width shrinks.
        QVERIFY(flight.first().contains(selection.center()));
        QVERIFY(flight.last().top() > flight.first().top() + 100);
        QVERIFY(flight.last().width() < flight.first().width());
        for (int ms = 0; ms < 600 && eval(folder, "stage.warpLoader.item !== null").toBool(); ms += 16)
            m_clock->stepBy(16);
        m_clock->stepBy(400);
        const QRegion landed = drawnShape(folder);
        QVERIFY(!landed.contains(selection.center()));
        QVERIFY(landed.contains(card.center()));
        QVERIFY(landed.contains(QPoint(60, 780)));
    }

    // One turn after its creation an unshown window warps a stand-in image 10000 px off every screen at 4 x 4,
    // then hides and goes back where it was; a show request that came first keeps it from starting.
    void shaderPrewarm_data()
    {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("created ahead of use") << false;
        QTest::newRow("shown at once") << true;
    }

    void shaderPrewarm()
    {
        QFETCH(bool, shownFirst);
        QWindow* folder = nullptr;
        if (shownFirst) {
            folder = showFolder();
        } else {
            m_shell->manager->prewarmPreviewFolderWindow();
            folder = folderWindow();
        }
        QVERIFY(folder);
        const QRect before = folder->geometry();
        QCoreApplication::processEvents();
        QCOMPARE(eval(folder, "arrival.prewarmingShader").toBool(), !shownFirst);
        if (shownFirst) {
            QVERIFY(folder->isVisible());
            QCOMPARE(eval(folder, "stage.warpLoader.item === null").toBool(), true);
            return;
        }
        QVERIFY(folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(-10000, -10000, 4, 4));
        // A whole stand-in image of the kind most captures are, not a part of one drawn through a layer.
        QCOMPARE(eval(folder, "stage.warpLoader.item.nativeSourceRect").toRectF(), QRectF());
        const QImage standIn = imageAt(eval(folder, "stage.warpLoader.item.sourceImagePath").toString());
        QVERIFY(isSameKind(standIn.size(), QSize(640, 360)));
        // Hide requests and the screen-change settle wait while it runs.
        m_shell->manager->togglePreviewFolder();
        QVERIFY(folderWindow() == folder);
        QTRY_VERIFY(!eval(folder, "arrival.prewarmingShader").toBool());
        QVERIFY(!folder->isVisible());
        QCOMPARE(folder->position(), before.topLeft());
        QCOMPARE(eval(folder, "stage.warpLoader.item === null").toBool(), true);
    }

    // The renderer draws the warp with code of its own for each kind of image texture: one too wide for the
    // atlas that small images share, as a capture's image is, with each side a power of two or not. The
    // stand-in that the prewarm and the arrival's rehearsal warp is of the kind of image the capture history
    // serves of a capture (at most 2048 px on its longer side).
    void standInImagesAreOfTheCapturesKind_data()
    {
        QTest::addColumn<QSize>("captured");
        QTest::addColumn<QSize>("served");
        QTest::newRow("a region") << QSize(640, 360) << QSize(640, 360);
        QTest::newRow("a full-HD screen") << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("a 4K screen, served 2048 wide") << QSize(3840, 2160) << QSize(2048, 1152);
        QTest::newRow("a portrait 4K screen, served 2048 high") << QSize(2160, 3840) << QSize(1152, 2048);
        QTest::newRow("a square of 4096") << QSize(4096, 4096) << QSize(2048, 2048);
        QTest::newRow("a square of 512") << QSize(512, 512) << QSize(512, 512);
    }

    void standInImagesAreOfTheCapturesKind()
    {
        QFETCH(QSize, captured);
        QFETCH(QSize, served);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        const QString size = QStringLiteral("Qt.size(%1, %2)").arg(captured.width()).arg(captured.height());
        QCOMPARE(eval(folder, "arrival.servedImageSize(" + size + ")").toSizeF().toSize(), served);
        const QImage standIn = imageAt(eval(folder, "arrival.standInImage(arrival.servedImageSize(" + size + "))").toString());
        QVERIFY2(isSameKind(standIn.size(), served), qPrintable(QStringLiteral("%1x%2").arg(standIn.width())
                                                                     .arg(standIn.height())));
    }

    // A capture completing during the prewarm ends it at once and fits the window to the capture's screen.
    void aCaptureEndsThePrewarm()
    {
        m_shell->manager->prewarmPreviewFolderWindow();
        QWindow* folder = folderWindow();
        QVERIFY(folder);
        QCoreApplication::processEvents();
        QVERIFY(eval(folder, "arrival.prewarmingShader").toBool());
        const std::unique_ptr<Document> document = captureDocument(QRect(400, 200, 640, 360));
        completeCapture(document.get(), QRect(1440, -180, 1920, 1080), QRect(400, 200, 640, 360));
        QVERIFY(!eval(folder, "arrival.prewarmingShader").toBool());
        QCOMPARE(eval(folder, "arrival.prewarmPending").toBool(), false);
        QVERIFY(folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        m_clock->stepBy(16);
        QCOMPARE(eval(folder, "stage.warpLoader.item.sourceRect").toRectF(), QRectF(400, 200, 640, 360));
    }

    // A folder hidden at another size when a capture starts draws a frame at the size of the cursor's screen
    // off every screen while the user selects, then waits hidden at that size on that screen, so that the
    // capture's arrival there does not resize it. A folder already at that size, and a capture that
    // completes first, draw nothing ahead.
    void aCaptureRehearsesTheArrivalSize()
    {
        m_shell->manager->prewarmPreviewFolderWindow();
        QWindow* folder = folderWindow();
        QVERIFY(folder);
        QTRY_VERIFY(eval(folder, "arrival.prewarmingShader").toBool());
        QTRY_VERIFY(!eval(folder, "arrival.prewarmingShader").toBool());
        // Where the window is each time it shows or hides, and whether a hide request made while it draws
        // ahead is taken.
        QList<std::pair<bool, QRect>> shows;
        const auto recordShows = connect(folder, &QWindow::visibleChanged, this, [&](bool visible) {
            shows.append({visible, folder->geometry()});
            if (visible)
                m_shell->manager->togglePreviewFolder();
        });
        // What the window warps in the frames it draws: the whole window from a stand-in of the kind of
        // image a capture of the screen has.
        QList<std::pair<QRectF, QSize>> warps;
        const auto recordWarps = connect(qobject_cast<QQuickWindow*>(folder), &QQuickWindow::afterAnimating, this, [&] {
            if (eval(folder, "stage.warpLoader.item !== null").toBool())
                warps.append({eval(folder, "stage.warpLoader.item.sourceRect").toRectF(),
                              imageAt(eval(folder, "stage.warpLoader.item.sourceImagePath").toString()).size()});
        });
        m_platform->cursor = QPointF(2000, 300);
        emit m_shell->manager->captureStarted();
        QVERIFY(!folder->isVisible());
        QTRY_COMPARE(shows.size(), 2);
        disconnect(recordShows);
        disconnect(recordWarps);
        QVERIFY(!warps.isEmpty());
        QCOMPARE(warps.first().first, QRectF(0, 0, 1920, 1080));
        QVERIFY(isSameKind(warps.first().second, QSize(1920, 1080)));
        QCOMPARE(shows.at(0), std::make_pair(true, QRect(-10000, -10000, 1920, 1080)));
        QCOMPARE(shows.at(1).first, false);
        QVERIFY(folderWindow() == folder);
        QVERIFY(!eval(folder, "arrival.rehearsingArrival").toBool());
        QVERIFY(eval(folder, "stage.warpLoader.item === null").toBool());
        QVERIFY(!folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));

        QSignalSpy resized(folder, &QWindow::widthChanged);
        completeCapture(nullptr, QRect(1440, -180, 1920, 1080), QRect(1500, 0, 100, 100));
        QVERIFY(folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QCOMPARE(resized.count(), 0);

        // At its size already.
        folder->setVisible(false);
        emit m_shell->manager->captureStarted();
        QVERIFY(eval(folder, "arrival.rehearsalPending").toBool());
        // The completion's stepping clock drives the delay now.
        m_clock->stepBy(320);
        QVERIFY(!eval(folder, "arrival.rehearsalPending").toBool());
        QVERIFY(!eval(folder, "arrival.rehearsingArrival").toBool());
        QVERIFY(!folder->isVisible());

        // Completed before the rehearsal began: the arrival fits the window as it comes.
        m_platform->cursor = QPointF(100, 100);
        emit m_shell->manager->captureStarted();
        completeCapture(nullptr, QRect(0, 0, 1440, 900), QRect(10, 10, 100, 100));
        QVERIFY(!eval(folder, "arrival.rehearsalPending").toBool());
        QVERIFY(!eval(folder, "arrival.rehearsingArrival").toBool());
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
    }

    // A capture start hides the folder condensed and without its delete confirmation; Escape brings back
    // only a folder that was visible, and a completed capture forgets that it was.
    void aroundACapture()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder && folder->isVisible());
        transition(folder, "expanded");
        eval(folder, "actions.confirmingDelete = true");
        emit m_shell->manager->captureStarted();
        QVERIFY(!folder->isVisible());
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(eval(folder, "actions.confirmingDelete").toBool(), false);
        emit m_shell->manager->captureEscapePressed();
        QVERIFY(folder->isVisible());
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));

        // A second Escape, or one after a completion, restores nothing.
        emit m_shell->manager->captureStarted();
        emit m_shell->manager->captureEscapePressed();
        QVERIFY(folder->isVisible());
        folder->setVisible(false);
        emit m_shell->manager->captureEscapePressed();
        QVERIFY(!folder->isVisible());
        folder->setVisible(true);
        emit m_shell->manager->captureStarted();
        completeCapture(nullptr, QRect(0, 0, 1440, 900), QRect());
        QVERIFY(folder->isVisible());
        folder->setVisible(false);
        emit m_shell->manager->captureEscapePressed();
        QVERIFY(!folder->isVisible());
    }

    // One capture announces its start again once our windows have left the screen and when its overlay
    // shows; however it ends without an image, the folder that was up at the first comes back once.
    void backAfterACaptureThatEndsWithoutAnImage_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape or Cancel on the countdown") << true;
        QTest::newRow("cancelled otherwise, a failed capture") << false;
    }

    void backAfterACaptureThatEndsWithoutAnImage()
    {
        QFETCH(bool, escape);
        QWindow* folder = showFolder();
        QVERIFY(folder && folder->isVisible());
        for (int start = 0; start < 3; ++start)
            emit m_shell->manager->captureStarted();
        QVERIFY(!folder->isVisible());
        if (escape)
            emit m_shell->manager->captureEscapePressed();
        m_shell->manager->notifyCaptureCancelled();
        QVERIFY(folder->isVisible());

        folder->setVisible(false);
        emit m_shell->manager->captureStarted();
        emit m_shell->manager->captureStarted();
        m_shell->manager->notifyCaptureCancelled();
        QVERIFY(!folder->isVisible());

        // A capture that ended in the editor leaves nothing to bring back after the next one.
        folder->setVisible(true);
        emit m_shell->manager->captureStarted();
        emit m_shell->manager->editorOpenedForDocument(nullptr);
        emit m_shell->manager->editorWindowDestroyed();
        emit m_shell->manager->captureStarted();
        m_shell->manager->notifyCaptureCancelled();
        QVERIFY(!folder->isVisible());
    }

    // The selection fitted into the 189 x 142 card slot at (122, 702) at its own aspect; a scrolling
    // capture's on-screen rectangle wins over the tall stitched mask.
    void inscribedTarget_data()
    {
        QTest::addColumn<QRect>("mask");
        QTest::addColumn<QRect>("source");
        QTest::addColumn<QRectF>("target");
        QTest::newRow("16:9") << QRect(0, 0, 640, 360) << QRect(400, 200, 640, 360)
                              << QRectF(122, 702 + 17.84, 189, 106.31);
        QTest::newRow("3:4") << QRect(0, 0, 300, 400) << QRect(400, 200, 300, 400)
                             << QRectF(122 + 41.25, 702, 106.5, 142);
        QTest::newRow("square") << QRect(0, 0, 300, 300) << QRect(400, 200, 300, 300)
                                << QRectF(122 + 23.5, 702, 142, 142);
        QTest::newRow("scrolling") << QRect(0, 0, 640, 4000) << QRect(400, 200, 640, 360)
                                   << QRectF(122, 702 + 17.84, 189, 106.31);
        QTest::newRow("no on-screen rectangle") << QRect(0, 0, 300, 300) << QRect()
                                                << QRectF(122 + 23.5, 702, 142, 142);
    }

    void inscribedTarget()
    {
        QFETCH(QRect, mask);
        QFETCH(QRect, source);
        QFETCH(QRectF, target);
        const std::unique_ptr<Document> document = captureDocument(mask);
        QWindow* folder = completeCapture(document.get(), QRect(0, 0, 1440, 900), source);
        QVERIFY(folder);
        m_clock->stepBy(16);
        const QRectF landed = eval(folder, "stage.warpLoader.item.targetRect").toRectF();
        QVERIFY2(qAbs(landed.x() - target.x()) < 0.01 && qAbs(landed.y() - target.y()) < 0.01
                     && qAbs(landed.width() - target.width()) < 0.01 && qAbs(landed.height() - target.height()) < 0.01,
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(landed.x()).arg(landed.y()).arg(landed.width())
                                .arg(landed.height())));
        QCOMPARE(eval(folder, "stage.warpLoader.item.cardRect").toRectF(), QRectF(122, 702, 189, 142));
        QCOMPARE(eval(folder, "stage.warpLoader.item.sourceRect").toRectF(), QRectF(source.isEmpty() ? mask : source));
    }

    // A warp that cannot start lands at once and still reports after the bump; the empty selection and the
    // missing path say why in the log.
    void aWarpThatCannotStartLandsAtOnce_data()
    {
        QTest::addColumn<QRect>("mask");
        QTest::addColumn<bool>("withPath");
        QTest::addColumn<QString>("warning");
        QTest::newRow("empty selection") << QRect() << true << QStringLiteral("_playWarp: empty selection");
        QTest::newRow("no file path") << QRect(0, 0, 300, 200) << false
                                      << QStringLiteral("_playWarp: document has no file path");
    }

    void aWarpThatCannotStartLandsAtOnce()
    {
        QFETCH(QRect, mask);
        QFETCH(bool, withPath);
        QFETCH(QString, warning);
        auto document = std::make_unique<Document>(DocumentTestSupport::makeCapture({QSize(300, 200)}, mask));
        if (withPath)
            document->setFilePath(m_root.filePath(QStringLiteral("pending.kescapture")));
        QSignalSpy settled(m_shell->manager.get(), &WindowManager::captureRevealSettled);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QWindow* folder = completeCapture(document.get(), QRect(0, 0, 1440, 900), QRect());
        QVERIFY(folder);
        m_clock->stepBy(16);
        QCOMPARE(eval(folder, "arrival.warpPlaying").toBool(), false);
        QCOMPARE(eval(folder, "stage.warpLoader.item === null").toBool(), true);
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(eval(folder, "arrival.topCardRevealed").toBool(), true);
        m_clock->stepBy(500);
        QCOMPARE(settled.count(), 0);
        m_clock->stepBy(120);
        QCOMPARE(settled.count(), 1);
    }

    void zones_data()
    {
        QTest::addColumn<bool>("right");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QRectF>("hover");
        QTest::addColumn<QRectF>("zone");
        const QRectF leftHover(QPointF(17, 615), QPointF(311, 883));
        const QRectF rightHover(QPointF(1129, 615), QPointF(1423, 883));
        QTest::newRow("left, condensed") << false << "condensed" << leftHover << QRectF(QPointF(8, 666), QPointF(243, 883));
        QTest::newRow("left, rollover") << false << "rollover" << leftHover << QRectF(QPointF(8, 666), QPointF(320, 883));
        QTest::newRow("left, expanded") << false << "expanded" << leftHover << QRectF(QPointF(8, -36), QPointF(368, 883));
        QTest::newRow("left, incoming") << false << "incoming" << leftHover << QRectF(-9999, -9999, 0, 0);
        QTest::newRow("right, condensed") << true << "condensed" << rightHover
                                          << QRectF(QPointF(1197, 666), QPointF(1432, 883));
        QTest::newRow("right, rollover") << true << "rollover" << rightHover
                                         << QRectF(QPointF(1120, 666), QPointF(1432, 883));
        QTest::newRow("right, expanded") << true << "expanded" << rightHover
                                         << QRectF(QPointF(1072, -36), QPointF(1432, 883));
    }

    // The corner setting moves the chrome and mirrors the zones; the window keeps its size.
    void zones()
    {
        QFETCH(bool, right);
        QFETCH(QString, state);
        QFETCH(QRectF, hover);
        QFETCH(QRectF, zone);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        if (right)
            SettingsManager::instance()->setPreviewFolderCorner(SettingsManager::BottomRight);
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        QCOMPARE(eval(folder, "stage.chrome.x").toReal(), right ? 1287.0 : 17.0);
        transition(folder, state);
        QCOMPARE(rectOf(folder, "layout.hoverRect"), hover);
        QCOMPARE(rectOf(folder, "_uiHitRect"), zone);
        if (zone.width() == 0)
            return;
        // Edges count as inside.
        for (const QPointF& corner : {zone.topLeft(), zone.bottomRight()}) {
            eval(folder, QStringLiteral("_globalCursor = Qt.point(%1, %2); _hasGlobalCursor = true")
                             .arg(corner.x()).arg(corner.y()));
            QVERIFY(eval(folder, "_cursorInUIHitRect").toBool());
        }
        // Just outside, and outside the hover zone too, which would roll the cards out.
        const qreal outside = right ? zone.right() + 1 : zone.left() - 1;
        eval(folder, QStringLiteral("_globalCursor = Qt.point(%1, %2)").arg(outside).arg(zone.bottom()));
        QVERIFY(!eval(folder, "_cursorInUIHitRect").toBool());
    }

    void cardCount_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QList<int>>("counts");
        QTest::newRow("100 %") << 1.0 << QList<int>{5, 6, 6, 9};
        QTest::newRow("75 %") << 0.75 << QList<int>{7, 8, 9, 12};
        QTest::newRow("125 %") << 1.25 << QList<int>{4, 4, 5, 7};
        QTest::newRow("150 %") << 1.5 << QList<int>{3, 3, 4, 6};
    }

    void cardCount()
    {
        QFETCH(qreal, scale);
        QFETCH(QList<int>, counts);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        eval(folder, QStringLiteral("Theme.uiScale = %1").arg(scale));
        const QList<int> heights{900, 982, 1080, 1440};
        for (int i = 0; i < heights.size(); ++i) {
            const QString count = QStringLiteral("layout.fittingCardCount(%1, %1 - layout.folderHeight - layout.marginFromEdge, Theme.s(10))")
                                      .arg(heights.at(i));
            QCOMPARE(eval(folder, count).toInt(), counts.at(i));
        }
        QCOMPARE(eval(folder, "layout.fittingCardCount(0, 0, Theme.s(10))").toInt(), 1);
        if (scale == 1.0)
            QCOMPARE(eval(folder, "layout.expandedCardCount").toInt(), 5);
        eval(folder, "Theme.uiScale = 1");
    }

    void cardPlacement()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        m_clock = std::make_unique<ManualAnimationClock>();
        m_clock->installRunning();
        QCOMPARE(cardPlace(folder, 0), QPointF(45, 702));
        const QList<qreal> lean{0, -5.86, 3.00, 0.11, -3.20};
        for (int i = 0; i < kCards; ++i)
            QVERIFY2(qAbs(cardRotation(folder, i) - lean.at(i)) < 0.01, qPrintable(QString::number(i)));
        transition(folder, "rollover");
        m_clock->stepBy(300);
        QCOMPARE(cardPlace(folder, 0), QPointF(122, 702));
        transition(folder, "expanded");
        m_clock->stepBy(300);
        for (int i = 0; i < kCards; ++i) {
            QCOMPARE(cardPlace(folder, i), QPointF(122 + 3 * i * i, 702 - 145 * i));
            QCOMPARE(cardRotation(folder, i), 2.5 * i);
        }
        SettingsManager::instance()->setPreviewFolderCorner(SettingsManager::BottomRight);
        m_clock->stepBy(300);
        QCOMPARE(cardRotation(folder, 3), -7.5);
        QCOMPARE(cardPlace(folder, 3).x(), 1287.0 + 136 - 105 - 27 - 189);
    }

    // Exact values of the card fan on the stepping clock.
    void fanMotion_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("card");
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<qreal>>("xs");
        QTest::addColumn<QList<qreal>>("ys");
        QTest::addColumn<QList<qreal>>("rotations");
        const qreal any = qQNaN();
        QTest::newRow("condensed to expanded") << "condensed" << "expanded" << 4 << QList<int>{65, 200, 260}
                                               << QList<qreal>{134.84, any, 170} << QList<qreal>{285.12, 105.37, 122}
                                               << QList<qreal>{6.78, any, 10};
        QTest::newRow("rollover to condensed") << "rollover" << "condensed" << 0 << QList<int>{65, 195, 260}
                                               << QList<qreal>{126.93, 107.92, 45} << QList<qreal>{702, 702, 702}
                                               << QList<qreal>{0, 0, 0};
        QTest::newRow("condensed to rollover") << "condensed" << "rollover" << 0 << QList<int>{65, 260}
                                               << QList<qreal>{89.52, 122} << QList<qreal>{702, 702}
                                               << QList<qreal>{0, 0};
    }

    void fanMotion()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, card);
        QFETCH(QList<int>, times);
        QFETCH(QList<qreal>, xs);
        QFETCH(QList<qreal>, ys);
        QFETCH(QList<qreal>, rotations);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        m_clock = std::make_unique<ManualAnimationClock>();
        m_clock->installRunning();
        transition(folder, from);
        m_clock->stepBy(400);
        transition(folder, to);
        int elapsed = 0;
        for (int i = 0; i < times.size(); ++i) {
            m_clock->stepBy(times.at(i) - elapsed);
            elapsed = times.at(i);
            const QPointF place = cardPlace(folder, card);
            const QString at = QStringLiteral("at %1 ms: (%2, %3) %4").arg(elapsed).arg(place.x()).arg(place.y())
                                   .arg(cardRotation(folder, card));
            if (!qIsNaN(xs.at(i)))
                QVERIFY2(qAbs(place.x() - xs.at(i)) < 0.01, qPrintable(at));
            QVERIFY2(qAbs(place.y() - ys.at(i)) < 0.01, qPrintable(at));
            if (!qIsNaN(rotations.at(i)))
                QVERIFY2(qAbs(cardRotation(folder, card) - rotations.at(i)) < 0.01, qPrintable(at));
        }
    }

    // A tap on the chrome with the cursor over the folder lands in "rollover"; a press on the desktop in
    // "condensed", with no roll-out after it.
    void collapsingTheFan()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        transition(folder, "expanded");
        QVERIFY(m_platform->pressTracking);
        m_platform->moveCursor(QPointF(60, 750));
        QCOMPARE(stageState(folder), QStringLiteral("expanded"));
        eval(folder, "stage._chromeTapped()");
        QCOMPARE(stageState(folder), QStringLiteral("rollover"));
        QVERIFY(!m_platform->pressTracking);

        m_platform->moveCursor(QPointF(700, 450));
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        transition(folder, "expanded");
        // A press inside the zone is the folder's own.
        emit m_platform->globalMousePressed(QPointF(60, 750));
        QCOMPARE(stageState(folder), QStringLiteral("expanded"));
        emit m_platform->globalMousePressed(QPointF(700, 450));
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCoreApplication::processEvents();
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
    }

    void collapseGuards_data()
    {
        QTest::addColumn<QString>("guard");
        QTest::addColumn<bool>("collapses");
        QTest::newRow("none") << "" << true;
        QTest::newRow("sharing") << "actions.sharing" << false;
        QTest::newRow("confirming a delete") << "actions.confirmingDelete" << false;
    }

    // Another window of the program clicked, or another application activated.
    void collapseGuards()
    {
        QFETCH(QString, guard);
        QFETCH(bool, collapses);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        if (!guard.isEmpty())
            eval(folder, guard + QStringLiteral(" = true"));
        transition(folder, "expanded");
        emit m_shell->manager->appWindowClicked();
        QCOMPARE(stageState(folder), collapses ? QStringLiteral("condensed") : QStringLiteral("expanded"));
    }

    // Click-through changes only at crossings of the zone's edge.
    void clickThroughAtZoneCrossings()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        m_platform->clickThrough.clear();
        m_platform->moveCursor(QPointF(100, 800));
        QCOMPARE(m_platform->clickThrough, QList<bool>{false});
        for (int i = 0; i < 100; ++i)
            m_platform->moveCursor(QPointF(100 + i % 10, 800 - i % 7));
        QCOMPARE(m_platform->clickThrough, QList<bool>{false});
        m_platform->moveCursor(QPointF(700, 450));
        QCOMPARE(m_platform->clickThrough, (QList<bool>{false, true}));
    }

    // The folder appears click-through; a cursor already resting on the chrome catches the first click.
    void aCursorRestingOnTheChromeCatchesTheFirstClick()
    {
        QWindow* folder = showFolder(QPoint(60, 750));
        QVERIFY(folder);
        QTRY_COMPARE(m_platform->clickThrough.last(), false);
        QVERIFY(m_platform->clickThrough.contains(true));
        QVERIFY(!eval(folder, "_ignoringMouseEvents").toBool());
    }

    void incomingLetsEveryClickThrough()
    {
        QWindow* folder = showFolder(QPoint(60, 750));
        QVERIFY(folder);
        QTRY_COMPARE(m_platform->clickThrough.last(), false);
        transition(folder, "incoming");
        QCOMPARE(m_platform->clickThrough.last(), true);
    }

    void followsTheCursorToAnotherScreen()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        m_clock = std::make_unique<ManualAnimationClock>();
        m_clock->installRunning();
        m_platform->moveCursor(QPointF(2000, 300));
        // Qt Quick's timers run on the animation clock.
        // Qt Quick's timers run on the animation clock, and report their end a turn later.
        m_clock->stepBy(59);
        QCoreApplication::processEvents();
        QVERIFY(!eval(folder, "screens.hopping").toBool());
        m_clock->stepBy(1);
        QCoreApplication::processEvents();
        QVERIFY(eval(folder, "screens.hopping").toBool());
        m_clock->stepBy(35);
        QVERIFY(qAbs(eval(folder, "stage.opacity").toReal() - 0.125) < 0.001);
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        m_clock->stepBy(36);
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QVERIFY(folder->isVisible());
        m_clock->stepBy(110);
        QCOMPARE(eval(folder, "stage.opacity").toReal(), 1.0);
        QCOMPARE(eval(folder, "stage.chrome.y").toReal(), 1080.0 - 197 - 17);
        // 80 ms after the change of screen the window settles and says where everything is.
        m_clock->stepBy(80);
        QCoreApplication::processEvents();
        QTRY_VERIFY(m_shell->log.linesOf(QStringLiteral("PreviewFolder"))
                        .filter(QStringLiteral("hopSettle: win 1440,-180 1920x1080 chromeBaseY=866 chromeY=866 "
                                               "chromeX=17 captureScreen=1920x1080 attachedDpr=1"))
                        .size() == 1);
    }

    void staysWhileBusy_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::newRow("rolled over") << "stage.transitionTo('rollover')";
        QTest::newRow("warp playing") << "arrival.warpPlaying = true";
        QTest::newRow("delete dialog up") << "actions.confirmingDelete = true";
        QTest::newRow("editor open") << "_disabled = true";
    }

    void staysWhileBusy()
    {
        QFETCH(QString, setUp);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        eval(folder, setUp);
        m_clock = std::make_unique<ManualAnimationClock>();
        m_clock->installRunning();
        m_platform->moveCursor(QPointF(2000, 300));
        // Well past the 60 ms the cursor has to rest on the other screen.
        m_clock->stepBy(150);
        QCoreApplication::processEvents();
        QVERIFY(!eval(folder, "screens.hopping").toBool());
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
    }

    void aHiddenFolderRefitsWithoutAFade()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        emit m_shell->manager->captureStarted();
        // The window reports its visibility a turn later.
        QTRY_VERIFY(!m_platform->tracking);
        emit m_platform->globalMouseMoved(QPointF(2000, 300));
        QTRY_COMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QVERIFY(!folder->isVisible());
    }

    // Opened in the editor: dimmed, condensed, below the editor; back above everything when it goes.
    void theEditorDisablesTheFolder()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        transition(folder, "rollover");
        QWindow* editor = asWindow(UiTest::createFromQml(*m_shell->engine, kPlainWindow));
        m_clock = std::make_unique<ManualAnimationClock>();
        m_clock->installRunning();
        emit m_shell->manager->editorOpenedForDocument(editor);
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(m_platform->zOrders.last(), std::make_pair(int(CrossPlatformManager::Normal), editor));
        QVERIFY(eval(folder, "dimmedStage.active").toBool());
        QCOMPARE(rectOf(folder, "dimmedStage.bounds"), QRectF(0, 0, 520, 900));
        // The stage is drawn as it stands and the dimming takes it down as one picture.
        m_clock->stepBy(90);
        QVERIFY(qAbs(eval(folder, "dimmedStage.level").toReal() - 0.475) < 0.001);
        m_clock->stepBy(100);
        QCOMPARE(eval(folder, "dimmedStage.level").toReal(), 0.4);
        QCOMPARE(eval(folder, "stage.opacity").toReal(), 1.0);
        // No hover and no roll-out over the dimmed folder.
        m_platform->moveCursor(QPointF(60, 750));
        QCoreApplication::processEvents();
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(eval(folder, "stage.hoveredCardIndex").toInt(), -1);

        emit m_shell->manager->editorWindowDestroyed();
        QVERIFY(!eval(folder, "_disabled").toBool());
        QCOMPARE(m_platform->zOrders.last().first, int(CrossPlatformManager::AboveOverlay));
        SettingsManager::instance()->setPreviewFolderCorner(SettingsManager::BottomRight);
        eval(folder, "_disabled = true");
        QCOMPARE(rectOf(folder, "dimmedStage.bounds"), QRectF(920, 0, 520, 900));
    }

    void aFolderMadeWhileTheEditorIsVisibleStartsBelowIt()
    {
        QWindow* editor = asWindow(UiTest::createFromQml(*m_shell->engine, kPlainWindow));
        m_shell->manager->setWindowRoot(WindowType::Editor, editor);
        QCOMPARE(m_shell->manager->visibleEditorWindow(), nullptr);
        editor->show();
        QCOMPARE(m_shell->manager->visibleEditorWindow(), editor);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QVERIFY(eval(folder, "_disabled").toBool());
        QCOMPARE(m_platform->zOrders.last(), std::make_pair(int(CrossPlatformManager::Normal), editor));
    }

    void theDismissButtonRecordsAndDestroys()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QPointer<QWindow> guard(folder);
        m_platform->moveCursor(QPointF(32, 687));
        QTRY_VERIFY(eval(folder, "stage.dismissBtn.visible").toBool());
        QVERIFY(eval(folder, "stage.dismissBtn._hovered").toBool());
        QTest::mouseClick(folder, Qt::LeftButton, {}, QPoint(32, 687));
        const auto& events = m_shell->analytics.events();
        QVERIFY(!events.isEmpty());
        QCOMPARE(events.last().name, QStringLiteral("ui_action"));
        QCOMPARE(events.last().segmentation.value("action").toString(), QStringLiteral("dismiss_folder"));
        QCOMPARE(events.last().segmentation.value("source").toString(), QStringLiteral("preview_folder"));
        ShellFixture::flushDeletes();
        QVERIFY(guard.isNull());
    }

    void hideRequests_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::newRow("prewarming") << "arrival.prewarmingShader";
        QTest::newRow("deleting") << "actions.deleting";
        QTest::newRow("sharing") << "actions.sharing";
    }

    void hideRequests()
    {
        QFETCH(QString, busy);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        eval(folder, busy + QStringLiteral(" = true"));
        m_shell->manager->togglePreviewFolder(QStringLiteral("tray"));
        QVERIFY(folder->isVisible());
        eval(folder, busy + QStringLiteral(" = false"));
        m_shell->manager->togglePreviewFolder(QString());
        QVERIFY(!folder->isVisible());
        QCOMPARE(m_shell->analytics.events().last().segmentation.value("source").toString(), QStringLiteral("hotkey"));
    }

    // A change of its screen's resolution refits the window and moves the chrome with the screen's bottom.
    void aResolutionChangeRefits()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QScreen* screen = folder->screen();
        QCOMPARE(screen->geometry(), QRect(0, 0, 1440, 900));
        const auto resize = [screen](const QRect& geometry) {
            QWindowSystemInterface::handleScreenGeometryChange(screen->handle()->screen(), geometry, geometry);
            QWindowSystemInterface::flushWindowSystemEvents();
        };
        resize(QRect(0, 0, 1280, 800));
        QTRY_COMPARE(folder->geometry(), QRect(0, 0, 1280, 800));
        QCOMPARE(eval(folder, "stage.chrome.y").toReal(), 800.0 - 197 - 17);
        resize(QRect(0, 0, 1440, 900));
        QTRY_COMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        QCOMPARE(eval(folder, "stage.chrome.y").toReal(), 686.0);
    }

    // A tap on a button of the chrome is the button's own: the fan neither opens nor closes for it.
    void tapsOnTheChromeButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("state");
        QTest::newRow("open folder, condensed") << "openFolderButton" << "condensed";
        QTest::newRow("delete all, condensed") << "deleteAllButton" << "condensed";
        QTest::newRow("delete all, expanded") << "deleteAllButton" << "expanded";
    }

    void tapsOnTheChromeButtons()
    {
        QFETCH(QString, button);
        QFETCH(QString, state);
        if (button == QStringLiteral("openFolderButton")) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not support QPlatformServices")));
        } else {
            // Deleted at once: a question would pin the hover and roll the cards out.
            QCOMPARE(useSaveFolder(1).size(), 1);
            SettingsManager::instance()->setDeleteBehavior(SettingsManager::DeletePermanentlyWithoutAsking);
        }
        QSignalSpy deleted(m_history.get(), &CaptureHistoryModel::deleteFinished);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        transition(folder, state);
        auto* quickWindow = qobject_cast<QQuickWindow*>(folder);
        QQuickItem* item = findItem(quickWindow->contentItem(), button);
        QVERIFY(item);
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseMove(folder, QPoint(700, 450));
        QTest::mouseMove(folder, centre);
        QTRY_VERIFY(eval(folder, "stage.chrome.openFolderHovered || stage.chrome.deleteAllHovered").toBool());
        QTest::mouseClick(folder, Qt::LeftButton, {}, centre);
        QCOMPARE(stageState(folder), state);
        // The stage takes no input while the deletion runs.
        if (button == QStringLiteral("deleteAllButton")) {
            QTRY_COMPARE(deleted.count(), 1);
            QVERIFY(!eval(folder, "actions.deleting").toBool());
            QCOMPARE(stageState(folder), state);
        }
        // The chrome's body still toggles the fan.
        QTest::mouseMove(folder, QPoint(60, 760));
        QTRY_VERIFY(!eval(folder, "stage.chrome.openFolderHovered || stage.chrome.deleteAllHovered").toBool());
        QTest::mouseClick(folder, Qt::LeftButton, {}, QPoint(60, 760));
        QVERIFY(stageState(folder) != state);
    }

    // The cursor is tracked only while the folder is visible, presses only while it is expanded.
    void trackingFollowsVisibility()
    {
        m_shell->manager->prewarmPreviewFolderWindow();
        QWindow* folder = folderWindow();
        QVERIFY(folder);
        QTRY_VERIFY(!eval(folder, "arrival.prewarmingShader").toBool());
        QTRY_VERIFY(!m_platform->tracking);
        QVERIFY(!m_platform->pressTracking);
        showFolder();
        QVERIFY(m_platform->tracking);
        QVERIFY(!m_platform->pressTracking);
        transition(folder, "expanded");
        QVERIFY(m_platform->pressTracking);
        folder->setVisible(false);
        QTRY_VERIFY(!m_platform->tracking);
        QVERIFY(!m_platform->pressTracking);
    }

    // A change of the save folder lists its captures in the fan and on the chrome.
    void aNewSaveFolderShowsItsCaptures()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QCOMPARE(eval(folder, "stage.cardStack.count").toInt(), kCards);
        const QStringList paths = useSaveFolder(2);
        QCOMPARE(paths.size(), 2);
        QTRY_COMPARE(eval(folder, "stage.cardStack.count").toInt(), 2);
        QCOMPARE(eval(folder, "stage.chrome.captureCount").toInt(), 2);
        QVERIFY(paths.contains(eval(folder, "stage.cardStack.itemAt(0).capturePath").toString()));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("two full stops") << "/a/b/shot.final.kescapture" << "shot.final";
        QTest::newRow("backslashes") << "C:\\a\\shot.kescapture" << "shot";
        QTest::newRow("only a leading full stop") << "/a/.kescapture" << ".kescapture";
        QTest::newRow("no full stop") << "noext" << "noext";
        QTest::newRow("empty") << "" << "";
    }

    void displayNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QObject* actions = eval(folder, "actions").value<QObject*>();
        QVERIFY(actions);
        QJSValue displayNameFor = qmlEngine(folder)->toScriptValue(actions).property(QStringLiteral("displayNameFor"));
        QCOMPARE(displayNameFor.callWithInstance(qmlEngine(folder)->toScriptValue(actions), {path}).toString(), name);
    }

    // One delete request through the trash button of the top card or the chrome's delete-all button, under
    // each remembered choice and each answer to the question.
    void deleteRequests_data()
    {
        QTest::addColumn<int>("behavior");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("trashed");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("stored");
        const int ask = SettingsManager::AskEveryTime;
        const int toTrash = SettingsManager::MoveToTrashWithoutAsking;
        const int permanently = SettingsManager::DeletePermanentlyWithoutAsking;
        QTest::newRow("asked, move to trash") << ask << false << "confirmSaveButton" << false << 1 << 0 << ask;
        QTest::newRow("asked, move to trash remembered") << ask << false << "confirmSaveButton" << true << 1 << 0 << toTrash;
        QTest::newRow("asked, delete remembered") << ask << false << "confirmButton" << true << 0 << 1 << permanently;
        QTest::newRow("asked, cancel ticked") << ask << false << "cancelButton" << true << 0 << 0 << ask;
        QTest::newRow("asked, Escape ticked") << ask << false << "Escape" << true << 0 << 0 << ask;
        QTest::newRow("asked for all, delete") << ask << true << "confirmButton" << false << 0 << 2 << ask;
        QTest::newRow("to the trash at once") << toTrash << false << "" << false << 1 << 0 << toTrash;
        QTest::newRow("all to the trash at once") << toTrash << true << "" << false << 2 << 0 << toTrash;
        QTest::newRow("deleted at once") << permanently << false << "" << false << 0 << 1 << permanently;
    }

    void deleteRequests()
    {
        QFETCH(int, behavior);
        QFETCH(bool, all);
        QFETCH(QString, answer);
        QFETCH(bool, tick);
        QFETCH(int, trashed);
        QFETCH(int, removed);
        QFETCH(int, stored);
        const QStringList paths = useSaveFolder(2);
        QCOMPARE(paths.size(), 2);
        const QString saves = QFileInfo(paths.first()).path();
        SettingsManager::instance()->setDeleteBehavior(SettingsManager::DeleteBehavior(behavior));
        QWindow* folder = showFolder();
        QVERIFY(folder);
        const QString target = eval(folder, "stage.cardStack.itemAt(0).capturePath").toString();
        const int trashBefore = int(filesIn(trashFolder() + QStringLiteral("/files")).size());
        QSignalSpy finished(m_history.get(), &CaptureHistoryModel::deleteFinished);
        if (all)
            QVERIFY(QMetaObject::invokeMethod(qvariant_cast<QObject*>(eval(folder, "stage.chrome")), "deleteAllRequested"));
        else
            QVERIFY(QMetaObject::invokeMethod(actionBarOf(folder, 0), "deleteRequested"));

        QWindow* confirm = windowNamed(kConfirmName);
        QVERIFY(confirm);
        QCOMPARE(confirm->isVisible(), !answer.isEmpty());
        if (!answer.isEmpty()) {
            QCOMPARE(eval(folder, "actions.confirmingDelete").toBool(), true);
            QCOMPARE(itemText(confirm, "confirmTitle"), all ? "Delete all captures?" : "Delete this capture?");
            QCOMPARE(itemText(confirm, "confirmMessage"),
                     all ? QStringLiteral("Are you sure you want to delete every capture in this folder?")
                         : QStringLiteral("Are you sure you want to delete “%1”?")
                               .arg(QFileInfo(target).completeBaseName()));
            QCOMPARE(itemText(confirm, "confirmDetail"), all ? saves : QString());
            QCOMPARE(itemText(confirm, "confirmSaveButton"), QStringLiteral("Move to Trash"));
            QCOMPARE(itemText(confirm, "confirmButton"), QStringLiteral("Delete"));
            QCOMPARE(itemText(confirm, "cancelButton"), QStringLiteral("Cancel"));
            // It has the keyboard at once: Escape works on the very first prompt.
            QTRY_VERIFY(confirm->isActive());
            if (tick)
                QVERIFY(clickItem(confirm, QStringLiteral("confirmDontAskAgain")));
            if (answer == QStringLiteral("Escape"))
                QTest::keyClick(confirm, Qt::Key_Escape);
            else
                QVERIFY(clickItem(confirm, answer));
            QTRY_VERIFY(!confirm->isVisible());
            QCOMPARE(eval(folder, "actions.confirmingDelete").toBool(), false);
            QCOMPARE(eval(folder, "actions.deleteConfirm.targetPath").toString(), QString());
        }
        if (trashed + removed > 0) {
            QTRY_COMPARE(finished.count(), 1);
        } else {
            QTest::qWait(100);
            QCOMPARE(finished.count(), 0);
        }
        QCOMPARE(int(filesIn(saves).size()), 2 - trashed - removed);
        if (!all && trashed + removed > 0)
            QVERIFY(!QFile::exists(target));
        QCOMPARE(int(filesIn(trashFolder() + QStringLiteral("/files")).size()) - trashBefore, trashed);
        QCOMPARE(int(filesIn(trashFolder() + QStringLiteral("/info")).size()) - trashBefore, trashed);
        QCOMPARE(int(SettingsManager::instance()->deleteBehavior()), stored);
        if (trashed + removed == 0)
            return;
        const RecordingAnalytics::Event event = lastEvent(QStringLiteral("ui_action"));
        QCOMPARE(event.segmentation.value("action").toString(), all ? "delete_all_captures" : "delete_capture");
        QCOMPARE(event.segmentation.value("type").toString(), trashed > 0 ? "move_to_trash" : "delete_permanently");
        QCOMPARE(event.segmentation.value("count").toString(), QString::number(trashed + removed));
        QCOMPARE(event.segmentation.value("source").toString(), QStringLiteral("preview_folder"));
        QTRY_COMPARE(eval(folder, "stage.cardStack.count").toInt(), 2 - trashed - removed);
    }

    // Centred on the screen under the cursor, also when the folder is on the other one; above the folder,
    // which drops below it; a capture started meanwhile closes it and deletes nothing.
    void theDeleteConfirmation_data()
    {
        QTest::addColumn<QPointF>("cursor");
        QTest::addColumn<QPoint>("place");
        QTest::newRow("on the folder's screen") << QPointF(700, 450) << QPoint(440, 290);
        QTest::newRow("on the other screen") << QPointF(2000, 300) << QPoint(1440 + 680, -180 + 380);
    }

    void theDeleteConfirmation()
    {
        QFETCH(QPointF, cursor);
        QFETCH(QPoint, place);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QWindow* confirm = windowNamed(kConfirmName);
        QVERIFY(confirm && !confirm->isVisible());
        m_platform->cursor = cursor;
        QVERIFY(QMetaObject::invokeMethod(actionBarOf(folder, 0), "deleteRequested"));
        QVERIFY(confirm->isVisible());
        QCOMPARE(confirm->geometry(), QRect(place, QSize(560, 320)));
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        QCOMPARE(m_platform->levels.value(confirm), int(CrossPlatformManager::AboveOverlay));
        QCOMPARE(m_platform->levels.value(folder), int(CrossPlatformManager::BelowPopupMenu));
        // No dismiss button, and no following the cursor, while it is up.
        QVERIFY(!eval(folder, "stage.dismissBtn.visible").toBool());

        emit m_shell->manager->captureStarted();
        QVERIFY(!confirm->isVisible());
        QCOMPARE(eval(folder, "actions.confirmingDelete").toBool(), false);
        QTest::qWait(100);
        QCOMPARE(m_history->rowCount(), kCards);
        folder->setVisible(true);
        QTRY_COMPARE(m_platform->levels.value(folder), int(CrossPlatformManager::AboveOverlay));
    }

    // The processing overlay says how many go, Escape turns it to "Cancelling..." until the batch ends;
    // meanwhile the stage takes no input and the cards jump.
    void deleteProgress_data()
    {
        QTest::addColumn<int>("captures");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("message");
        QTest::newRow("one capture") << 3 << false << "Deleting capture...";
        QTest::newRow("all of three") << 3 << true << "Deleting captures...";
        QTest::newRow("all of one") << 1 << true << "Deleting capture...";
    }

    void deleteProgress()
    {
        QFETCH(int, captures);
        QFETCH(bool, all);
        QFETCH(QString, message);
        QCOMPARE(useSaveFolder(captures).size(), captures);
        SettingsManager::instance()->setDeleteBehavior(SettingsManager::DeletePermanentlyWithoutAsking);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        // What the overlay says as it shows, and the folder's state then.
        QStringList shown;
        OverlayWatch watch([&](QWindow* overlay) {
            shown.append(overlay->property("message").toString());
            shown.append(eval(folder, "[actions.deleting, stage.enabled, _cardsAnimate].join()").toString());
        });
        QSignalSpy finished(m_history.get(), &CaptureHistoryModel::deleteFinished);
        if (all)
            QVERIFY(QMetaObject::invokeMethod(qvariant_cast<QObject*>(eval(folder, "stage.chrome")), "deleteAllRequested"));
        else
            QVERIFY(QMetaObject::invokeMethod(actionBarOf(folder, 0), "deleteRequested"));
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(shown, (QStringList{message, QStringLiteral("true,false,false")}));
        QTRY_VERIFY(windowNamed(QStringLiteral("processingOverlay")) == nullptr);
        QVERIFY(!eval(folder, "actions.deleting").toBool());
        QVERIFY(eval(folder, "stage.enabled").toBool());
    }

    void cancellingADelete()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        eval(folder, "actions._pendingDeleteWasAll = true; actions._pendingDeleteWasTrash = true");
        emit m_history->deleteStarted(3);
        QWindow* overlay = windowNamed(QStringLiteral("processingOverlay"));
        QVERIFY(overlay && overlay->isVisible());
        QCOMPARE(overlay->property("message").toString(), QStringLiteral("Deleting captures..."));
        // Hide requests wait for the batch.
        m_shell->manager->togglePreviewFolder();
        QVERIFY(folder->isVisible());
        emit m_shell->manager->processingOverlayCancelled();
        QCOMPARE(overlay->property("message").toString(), QStringLiteral("Cancelling..."));
        QVERIFY(overlay->isVisible());
        emit m_history->deleteFinished(1, 0, true);
        QVERIFY(!eval(folder, "actions.deleting").toBool());
        QTRY_VERIFY(windowNamed(QStringLiteral("processingOverlay")) == nullptr);
        const RecordingAnalytics::Event event = lastEvent(QStringLiteral("ui_action"));
        QCOMPARE(event.segmentation.value("action").toString(), QStringLiteral("delete_all_captures"));
        QCOMPARE(event.segmentation.value("type").toString(), QStringLiteral("move_to_trash"));
        QCOMPARE(event.segmentation.value("count").toString(), QStringLiteral("1"));
        // An Escape on an overlay that is not the folder's changes nothing.
        m_shell->manager->showProcessingOverlay(QRect(0, 0, 1440, 900), QString(), true);
        emit m_shell->manager->processingOverlayCancelled();
        QCOMPARE(windowNamed(QStringLiteral("processingOverlay"))->property("message").toString(),
                 QStringLiteral("Processing capture..."));
    }

    // Copy puts the capture on the clipboard, the stored thumbnail for a document without frame pixels; an
    // empty extraction reply does nothing.
    void copyingTheImage()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QGuiApplication::clipboard()->clear();
        eval(folder, "actions.useExtractedImage({ action: 'copy' }, '')");
        eval(folder, "actions.useExtractedImage({ action: 'share' }, '')");
        QVERIFY(!eval(folder, "actions.sharing").toBool());
        QVERIFY(QMetaObject::invokeMethod(actionBarOf(folder, 0), "copyRequested"));
        const auto copied = [] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data ? QImage::fromData(data->data(QStringLiteral("image/png"))).size() : QSize();
        };
        QTRY_COMPARE(copied(), QSize(320, 180));
    }

    // The dialog offers the capture under its own name in the save folder as the default type's file.
    void theSaveDialog()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder);
        QCOMPARE(eval(folder, "actions.saveAsDialog.title").toString(), QStringLiteral("Save Image As"));
        // One a format, in the export service's order.
        const QStringList filters = eval(folder, "actions.saveAsDialog.nameFilters").toStringList();
        const QStringList formats = eval(folder, "ExportManager.supportedFormats()").toStringList();
        QCOMPARE(filters.size(), formats.size());
        QCOMPARE(filters.value(formats.indexOf(QStringLiteral("JPEG"))), QStringLiteral("JPEG Files (*.jpeg)"));
        QCOMPARE(filters.value(formats.indexOf(QStringLiteral("PNG"))), QStringLiteral("PNG Files (*.png)"));
        eval(folder, "actions.saveAsDialog.selectedNameFilterIndex = 1; actions._openSaveAsDialog('shot 2'); actions.saveAsDialog.close()");
        QCOMPARE(eval(folder, "actions.saveAsDialog.selectedNameFilterIndex").toInt(), formats.indexOf(QStringLiteral("JPEG")));
        const QUrl suggested = eval(folder, "actions.saveAsDialog.selectedFile").toUrl();
        QCOMPARE(suggested.adjusted(QUrl::RemoveFilename).toString(),
                 eval(folder, "SettingsManager.saveDirectoryUrl").toUrl().adjusted(QUrl::StripTrailingSlash).toString()
                     + "/");
        QCOMPARE(suggested.fileName(), QStringLiteral("shot 2.jpeg"));
    }

    // The type chosen, the name's extension and the bytes written agree: a name without an extension a
    // format has gets the chosen type's, and one with such an extension keeps it.
    void savingTheImage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        ExportManager exporter;
        for (const QString& format : exporter.supportedFormats()) {
            const QString extension = format.toLower();
            QTest::addRow("%s filter", qPrintable(extension)) << "shot" << format << "shot." + extension
                                                               << extension.toLatin1();
        }
        QTest::newRow("a name ending in a full stop") << "shot." << "PNG" << "shot.png" << QByteArray("png");
        QTest::newRow("an extension of no format") << "shot.v2" << "PNG" << "shot.v2.png" << QByteArray("png");
        QTest::newRow("the name's own format") << "shot.PNG" << "JPEG" << "shot.PNG" << QByteArray("png");
        QTest::newRow("jpg") << "shot.jpg" << "PNG" << "shot.jpg" << QByteArray("jpeg");
    }

    void savingTheImage()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        const QStringList formats = eval(folder, "ExportManager.supportedFormats()").toStringList();
        const QString source = m_history->extractThumbnailToTemp(0);
        QVERIFY(!source.isEmpty());
        QTemporaryDir out;
        eval(folder, QStringLiteral("actions.pendingSaveSource = '%1'").arg(source));
        eval(folder, QStringLiteral("actions.saveAccepted('%1', %2)")
                         .arg(QUrl::fromLocalFile(out.filePath(name)).toString())
                         .arg(formats.indexOf(filter)));
        QCOMPARE(eval(folder, "actions.pendingSaveSource").toString(), QString());
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{written});
        const RecordingAnalytics::Event event = lastEvent(QStringLiteral("image_exported"));
        QCOMPARE(event.segmentation.value("format").toString(), QFileInfo(written).suffix().toLower());
        QCOMPARE(event.segmentation.value("source").toString(), QStringLiteral("preview_folder"));
        // The format read from the bytes alone.
        QFile file(out.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QBuffer bytes;
        bytes.setData(file.readAll());
        QImageReader reader(&bytes);
        QCOMPARE(reader.format(), format == "tiff" ? QByteArray("tiff") : format);
        QVERIFY(!reader.read().isNull());
        // A rejected dialog writes nothing.
        eval(folder, QStringLiteral("actions.pendingSaveSource = '%1'; actions.saveAsDialog.rejected()").arg(source));
        QCOMPARE(eval(folder, "actions.pendingSaveSource").toString(), QString());
    }

    // From the extraction reply until the share resolves the folder sits below pop-up level, keeps its fan
    // and the sharing card's bar; the menu, in a window of its own inside the screen, closes without a
    // choice on Escape and on a press anywhere outside it, which cancels the share and ends it.
    void theShareFreeze_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a press outside") << "press";
        QTest::newRow("a click on the folder") << "folder";
    }

    void theShareFreeze()
    {
        QFETCH(QString, closing);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        m_platform->moveCursor(QPointF(120, 750));
        transition(folder, "expanded");
        // The share button's bottom centre near the screen's left edge: the menu moves inside the screen.
        const QPointF anchor(4, 740);
        QVERIFY(QMetaObject::invokeMethod(actionBarOf(folder, 0), "shareRequested", Q_ARG(QPointF, anchor)));
        QTRY_VERIFY(eval(folder, "actions.sharing").toBool());
        QCOMPARE(eval(folder, "actions.sharingCardIndex").toInt(), 0);
        QWindow* menuWindow = windowNamed(QStringLiteral("shareMenuWindow"));
        QVERIFY(menuWindow);
        QTRY_VERIFY(menuWindow->isVisible());
        QTRY_VERIFY(eval(folder, "actions.shareMenu.opened").toBool());
        QVERIFY(eval(folder, "actions.shareMenu.entries").toStringList().contains(QStringLiteral("Viewer")));
        // No row is lit before the keyboard or the pointer picks one.
        QCOMPARE(eval(folder, "actions.shareMenu.currentIndex").toInt(), -1);
        QCOMPARE(m_platform->levels.value(folder), int(CrossPlatformManager::BelowPopupMenu));
        QCOMPARE(m_platform->levels.value(menuWindow), int(CrossPlatformManager::AboveOverlay));
        QVERIFY(m_platform->pressTracking);
        // Room for every row, inside the screen, its bottom on the anchor.
        const QRect menuArea = menuWindow->geometry();
        QVERIFY2(QRect(0, 0, 1440, 900).contains(menuArea), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(
            menuArea.x()).arg(menuArea.y()).arg(menuArea.width()).arg(menuArea.height())));
        const int margin = eval(folder, "actions.shareWindow._margin").toInt();
        QCOMPARE(menuArea.bottom() + 1 - margin, 740);
        QVERIFY(eval(folder, "actions.shareMenu.width").toReal() >= eval(folder, "actions.shareMenu._widestRow").toReal());
        m_platform->moveCursor(QPointF(900, 200));
        emit m_shell->manager->appWindowClicked();
        QCOMPARE(stageState(folder), QStringLiteral("expanded"));
        QVERIFY(eval(folder, "stage.cardStack.itemAt(0).actionBar.shown").toBool());
        // A press on the menu leaves it open.
        emit m_platform->globalMousePressed(QPointF(menuArea.center()));
        QVERIFY(menuWindow->isVisible());
        QVERIFY(eval(folder, "actions.sharing").toBool());
        if (closing == QLatin1String("escape")) {
            QTRY_VERIFY(eval(folder, "actions.shareMenu.activeFocus").toBool());
            QTest::keyClick(menuWindow, Qt::Key_Escape);
        } else if (closing == QLatin1String("press")) {
            emit m_platform->globalMousePressed(QPointF(900, 200));
        } else {
            eval(folder, "stage.cardStack.itemAt(0).clicked()");
        }
        QTRY_VERIFY(!menuWindow->isVisible());
        QTRY_VERIFY(!eval(folder, "actions.sharing").toBool());
        QTRY_VERIFY(!eval(folder, "actions.shareMenu.visible").toBool());
        QCOMPARE(eval(folder, "actions.sharingCardIndex").toInt(), -1);
        QTRY_COMPARE(m_platform->levels.value(folder), int(CrossPlatformManager::AboveOverlay));
    }

    // The edit button, and a double click on a card of the fan with its preview, open the capture on the
    // folder's screen; only the double click records its own event.
    void opening_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("records");
        QTest::newRow("edit button") << "stage.cardStack.itemAt(1).actionBar.editRequested()" << "rollover" << true << false;
        QTest::newRow("double click in the fan") << "stage.cardStack.itemAt(1).doubleClicked()" << "expanded" << true << true;
        QTest::newRow("double click, not expanded") << "stage.cardStack.itemAt(1).doubleClicked()" << "rollover" << false
                                                    << false;
        QTest::newRow("double click, no preview") << "stage.cardStack.itemAt(1).captureError = 'Capture unavailable'; "
                                                     "stage.cardStack.itemAt(1).doubleClicked()"
                                                  << "expanded" << false << false;
    }

    void opening()
    {
        QFETCH(QString, how);
        QFETCH(QString, state);
        QFETCH(bool, opens);
        QFETCH(bool, records);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        transition(folder, state);
        eval(folder, "actions.sharing = true");
        const qsizetype events = m_shell->analytics.events().size();
        eval(folder, how);
        // Without a document manager the window manager says what it was asked to open.
        QCOMPARE(m_shell->managerLines().contains(QStringLiteral("openDocumentOnScreen: documentManager unavailable")),
                 opens);
        QCOMPARE(eval(folder, "actions.sharing").toBool(), !opens);
        QCOMPARE(m_shell->analytics.events().size() - events, records ? 1 : 0);
        if (records) {
            QCOMPARE(m_shell->analytics.events().last().segmentation.value("action").toString(), QStringLiteral("edit"));
            QCOMPARE(m_shell->analytics.events().last().segmentation.value("source").toString(),
                     QStringLiteral("preview_folder"));
        }
    }

    // The open-folder button records its event, opens the save folder and condenses the fan.
    void openingTheSaveFolder_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("expanded") << "expanded";
        QTest::newRow("rollover") << "rollover";
    }

    void openingTheSaveFolder()
    {
        QFETCH(QString, state);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not support QPlatformServices::openDocument")));
        QWindow* folder = showFolder();
        QVERIFY(folder);
        transition(folder, state);
        QVERIFY(QMetaObject::invokeMethod(qvariant_cast<QObject*>(eval(folder, "stage.chrome")), "openFolderRequested"));
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        const RecordingAnalytics::Event event = lastEvent(QStringLiteral("view_action"));
        QCOMPARE(event.segmentation.value("action").toString(), QStringLiteral("reveal_in_finder"));
        QCOMPARE(event.segmentation.value("source").toString(), QStringLiteral("preview_folder"));
    }

private:
    QTemporaryDir m_root;
    std::unique_ptr<CaptureHistoryModel> m_history;
    std::unique_ptr<ShellFixture> m_shell;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<ManualAnimationClock> m_clock;
    int m_batches = 0;
};

HISTORY_TEST_MAIN(TestPreviewFolderWindow)
#include "tst_previewfolderwindow.moc"
