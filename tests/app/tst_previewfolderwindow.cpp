#include "capturehistoryimageprovider.h"
#include "historytestsupport.h"
#include "manualanimationclock.h"
#include "settingsmanager.h"
#include "shelltestsupport.h"

#include <QCursor>
#include <QQmlExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using WindowType = WindowManager::WindowType;

namespace {

const QString kTitle = QStringLiteral("__kestrelio_preview_folder__");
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
    Q_INVOKABLE void setWindowZOrder(QWindow*, int level, QWindow* relativeTo)
    {
        zOrders.append({level, relativeTo});
    }
    Q_INVOKABLE void setWindowHidesOnDeactivate(QWindow*, bool) {}
    Q_INVOKABLE void setWindowHasShadow(QWindow*, bool) { ++overrides; }
    Q_INVOKABLE void setWindowAcceptsMouseMoved(QWindow*, bool) {}
    Q_INVOKABLE void setWindowJoinsAllSpaces(QWindow*, bool) {}
    Q_INVOKABLE void setWindowNonActivating(QWindow*, bool) {}
    Q_INVOKABLE void fitWindowToItsMonitorNative(QWindow*) {}
    Q_INVOKABLE void setGlobalMouseTrackingEnabled(QObject*, bool enabled) { tracking = enabled; }
    Q_INVOKABLE void setGlobalMousePressTrackingEnabled(QObject*, bool enabled) { pressTracking = enabled; }
    Q_INVOKABLE bool isCompositingActive() const { return true; }
    Q_INVOKABLE QPointF cursorPosition() const { return cursor; }

    void moveCursor(const QPointF& pos)
    {
        cursor = pos;
        emit globalMouseMoved(pos);
    }

    QList<bool> clickThrough;
    QList<std::pair<int, QWindow*>> zOrders;
    int overrides = 0;
    bool tracking = false;
    bool pressTracking = false;
    QPointF cursor;

signals:
    void globalMouseMoved(QPointF pos);
    void globalMousePressed(QPointF pos);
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
            if (window->title() == kTitle)
                return window;
        }
        return nullptr;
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
        return QPointF(eval(folder, QStringLiteral("cardStack.itemAt(%1).x").arg(index)).toReal(),
                       eval(folder, QStringLiteral("cardStack.itemAt(%1).y").arg(index)).toReal());
    }

    qreal cardRotation(QObject* folder, int index)
    {
        return eval(folder, QStringLiteral("cardStack.itemAt(%1).rotation").arg(index)).toReal();
    }

    void transition(QObject* folder, const QString& state)
    {
        eval(folder, QStringLiteral("stage.transitionTo('%1')").arg(state));
    }

private slots:
    void initTestCase()
    {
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
    }

    void coversItsScreenWithTheChromeInTheCorner()
    {
        QWindow* folder = showFolder();
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(folder->title(), kTitle);
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        QCOMPARE(eval(folder, "chrome.x").toReal(), 17.0);
        QCOMPARE(eval(folder, "chrome.y").toReal(), 686.0);
        QCOMPARE(eval(folder, "cardWidth").toInt(), 189);
        QCOMPARE(eval(folder, "cardHeight").toInt(), 142);
        QCOMPARE(eval(folder, "cardStack.count").toInt(), kCards);
        QVERIFY(m_platform->tracking);
        // Shown click-through, and the level above every other window.
        QCOMPARE(m_platform->clickThrough.value(0), true);
        QCOMPARE(m_platform->zOrders.last().first, int(CrossPlatformManager::AboveOverlay));
    }

    // A completed capture shows the folder condensed on the capture's screen and reports its reveal a turn
    // later, once the post-capture step listens.
    void aCaptureShowsTheFolderOnItsScreen()
    {
        QSignalSpy settled(m_shell->manager.get(), &WindowManager::captureRevealSettled);
        m_shell->manager->notifyCaptureCompleted(nullptr, QRect(1440, -180, 1920, 1080), QRect(1500, 0, 100, 100));
        QWindow* folder = nullptr;
        for (QWindow* window : QGuiApplication::topLevelWindows())
            folder = window->title() == kTitle ? window : folder;
        QVERIFY(folder && folder->isVisible());
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(settled.count(), 0);
        QTRY_COMPARE(settled.count(), 1);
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
        QCOMPARE(eval(folder, "chrome.x").toReal(), right ? 1287.0 : 17.0);
        transition(folder, state);
        QCOMPARE(rectOf(folder, "_hoverRect"), hover);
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
            const QString count = QStringLiteral("fittingCardCount(%1, %1 - folderHeight - marginFromEdge, Theme.s(10))")
                                      .arg(heights.at(i));
            QCOMPARE(eval(folder, count).toInt(), counts.at(i));
        }
        QCOMPARE(eval(folder, "fittingCardCount(0, 0, Theme.s(10))").toInt(), 1);
        if (scale == 1.0)
            QCOMPARE(eval(folder, "expandedCardCount").toInt(), 5);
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
        QTest::newRow("sharing") << "_sharing" << false;
        QTest::newRow("confirming a delete") << "_confirmingDelete" << false;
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
        QVERIFY(!eval(folder, "monitorFadeTransition.running").toBool());
        m_clock->stepBy(1);
        QCoreApplication::processEvents();
        QVERIFY(eval(folder, "monitorFadeTransition.running").toBool());
        m_clock->stepBy(35);
        QVERIFY(qAbs(eval(folder, "stage.opacity").toReal() - 0.125) < 0.001);
        QCOMPARE(folder->geometry(), QRect(0, 0, 1440, 900));
        m_clock->stepBy(36);
        QCOMPARE(folder->geometry(), QRect(1440, -180, 1920, 1080));
        QVERIFY(folder->isVisible());
        m_clock->stepBy(110);
        QCOMPARE(eval(folder, "stage.opacity").toReal(), 1.0);
        QCOMPARE(eval(folder, "chrome.y").toReal(), 1080.0 - 197 - 17);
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
        QTest::newRow("warp playing") << "_warpPlaying = true";
        QTest::newRow("delete dialog up") << "_confirmingDelete = true";
        QTest::newRow("editor open") << "_disabled = true";
    }

    void staysWhileBusy()
    {
        QFETCH(QString, setUp);
        QWindow* folder = showFolder();
        QVERIFY(folder);
        eval(folder, setUp);
        m_platform->moveCursor(QPointF(2000, 300));
        QTest::qWait(150);
        QVERIFY(!eval(folder, "monitorFadeTransition.running").toBool());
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
        m_clock->stepBy(90);
        QVERIFY(qAbs(eval(folder, "stage.opacity").toReal() - 0.475) < 0.001);
        m_clock->stepBy(100);
        QCOMPARE(eval(folder, "stage.opacity").toReal(), 0.4);
        // No hover and no roll-out over the dimmed folder.
        m_platform->moveCursor(QPointF(60, 750));
        QCoreApplication::processEvents();
        QCOMPARE(stageState(folder), QStringLiteral("condensed"));
        QCOMPARE(eval(folder, "_topHoveredCardIndex").toInt(), -1);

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
        QTRY_VERIFY(eval(folder, "dismissBtn.visible").toBool());
        QVERIFY(eval(folder, "dismissBtn._hovered").toBool());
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
        QTest::newRow("prewarming") << "_prewarmingShader";
        QTest::newRow("deleting") << "_deleting";
        QTest::newRow("sharing") << "_sharing";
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

private:
    QTemporaryDir m_root;
    std::unique_ptr<CaptureHistoryModel> m_history;
    std::unique_ptr<ShellFixture> m_shell;
    std::unique_ptr<RecordingPlatform> m_platform;
    std::unique_ptr<ManualAnimationClock> m_clock;
};

HISTORY_TEST_MAIN(TestPreviewFolderWindow)
#include "tst_previewfolderwindow.moc"
