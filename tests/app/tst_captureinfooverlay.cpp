#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "otherclientwindow.h"
#include "settingsmanager.h"
#include "uitestsupport.h"
#include "x11queries.h"
#include "xdotool.h"

#include "x11/xcbconnection.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <signal.h>

// The window manager as the flash sees it: the request it answers and the editor hand-off it calls.
class FlashWindowManager : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void openFlashDocumentInEditor(QObject* document)
    {
        opened.append(document);
        ++openCalls;
    }

    QList<QObject*> opened;
    int openCalls = 0;

signals:
    void captureFlashRequested(QObject* document, const QString& message, const QRect& captureScreenGeometry);
};

namespace {

const QString kMessage = QStringLiteral("Capture copied to clipboard. Click here to edit.");

QString native(double logical)
{
    return QString::number(qRound(logical * qApp->devicePixelRatio()));
}

QRect nativeGeometry(const QRect& logical)
{
    const double ratio = qApp->devicePixelRatio();
    return QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                 QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

// Holds the test's window manager stopped while it lives, as a window manager busy elsewhere: requests
// sent to it wait. Holds nothing where the test runs without a window manager of its own.
class StalledWindowManager
{
public:
    StalledWindowManager()
        : m_pid(pid_t(qEnvironmentVariableIntValue("KESTRELIO_TEST_WINDOW_MANAGER_PID")))
    {
        if (m_pid > 0 && ::kill(m_pid, SIGSTOP) != 0)
            m_pid = 0;
    }
    ~StalledWindowManager() { resume(); }
    StalledWindowManager(const StalledWindowManager&) = delete;
    StalledWindowManager& operator=(const StalledWindowManager&) = delete;

    bool isStalled() const { return m_pid > 0; }

    void resume()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGCONT);
        m_pid = 0;
    }

private:
    pid_t m_pid;
};

xcb_window_t inputFocus()
{
    XcbConnection connection;
    const XcbReply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
    return reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
}

}

class TestCaptureInfoOverlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(UiTest::usePrivateConfig(m_config)); }

    void init()
    {
        SettingsManager::instance()->setUiScale(1.0);
        m_engine = UiTest::makeEngine();
        m_manager = std::make_unique<FlashWindowManager>();
        m_platform = std::make_unique<CrossPlatformManager>(new FakeCaptureEngine);
        m_engine->rootContext()->setContextProperty(QStringLiteral("windowManager"), m_manager.get());
        m_engine->rootContext()->setContextProperty(QStringLiteral("platformManager"), m_platform.get());
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/components/CaptureInfoOverlay.qml")));
        m_window.reset(qobject_cast<QQuickWindow*>(component.create()));
        QVERIFY2(m_window, qPrintable(component.errorString()));
        QVERIFY(!m_window->isVisible());
        QCOMPARE(m_window->opacity(), 0.0);
    }

    void cleanup()
    {
        m_window.reset();
        m_engine.reset();
        m_platform.reset();
        m_manager.reset();
    }

    void theWindow()
    {
        const Qt::WindowFlags flags = m_window->flags();
        QVERIFY(flags.testFlag(Qt::FramelessWindowHint));
        QVERIFY(flags.testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(flags.testFlag(Qt::Tool));
        QVERIFY(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(m_window->color(), QColor(Qt::transparent));
    }

    // Centred on the area it is given, the pill's bottom 36 px (scaled) above the area's bottom.
    void thePillSitsAtTheBottomCentre_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("gap");
        QTest::addColumn<bool>("windowManagerBusy");
        QTest::newRow("screen above a dock") << 1.0 << QRect(0, 0, 1920, 1040) << kMessage << 36 << false;
        QTest::newRow("scaled 1.25") << 1.25 << QRect(0, 0, 1920, 1040) << kMessage << 45 << false;
        QTest::newRow("another area") << 1.0 << QRect(960, 100, 800, 600) << kMessage << 36 << false;
        QTest::newRow("a long message") << 1.0 << QRect(0, 0, 1920, 1040)
                                        << kMessage.repeated(3) << 36 << false;
        // Placed without the window manager, the window is where it belongs at once, and stays there
        // once the window manager gets to what waited for it.
        QTest::newRow("window manager busy") << 1.0 << QRect(0, 0, 1920, 1040) << kMessage << 36 << true;
    }

    void thePillSitsAtTheBottomCentre()
    {
        QFETCH(double, scale);
        QFETCH(QRect, area);
        QFETCH(QString, message);
        QFETCH(int, gap);
        QFETCH(bool, windowManagerBusy);
        SettingsManager::instance()->setUiScale(scale);
        std::optional<StalledWindowManager> stall;
        if (windowManagerBusy && !stall.emplace().isStalled())
            QSKIP("No window manager of the test's own to stall");
        QObject document;
        emit m_manager->captureFlashRequested(&document, message, area);
        QVERIFY(m_window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_window->property("hintText").toString(), message);
        QCOMPARE(m_window->property("hintDocument").value<QObject*>(), &document);
        QQuickItem* pill = m_window->findChild<QQuickItem*>(QStringLiteral("captureInfoPill"));
        const int inset = qRound(16 * scale);
        QCOMPARE(m_window->width(), int(pill->implicitWidth() + 2 * inset));
        QCOMPARE(m_window->height(), int(pill->implicitHeight() + 2 * inset));
        // Where the window settles once the window manager let it go above the overlay level.
        const auto pillBottom = [pill] { return pill->mapToGlobal(QPointF(0, pill->height())).y(); };
        QTRY_VERIFY2(qAbs(pillBottom() - (area.y() + area.height() - gap)) <= 0.5, qPrintable(QString::number(pillBottom())));
        QVERIFY(qAbs(m_window->x() + m_window->width() / 2.0 - (area.x() + area.width() / 2.0)) <= 1);
        // The X server has the window where Qt says it is: clicks and the picture go there.
        const QRect placed = m_window->geometry();
        QTRY_COMPARE(X11TestSupport::xwininfoGeometry(m_window.get()), nativeGeometry(placed));
        if (stall) {
            stall->resume();
            QTest::qWait(500);
            QCOMPARE(m_window->geometry(), placed);
            QCOMPARE(X11TestSupport::xwininfoGeometry(m_window.get()), nativeGeometry(placed));
        }
        QTRY_COMPARE(m_window->opacity(), 1.0);
        if (message.size() > kMessage.size())
            QVERIFY(m_window->width() > 600);
    }

    // A second flash within 3 s takes the text, document and place, fades in again from nothing and
    // stays 3 s from then.
    void aSecondFlashReplacesTheFirst()
    {
        QObject first;
        QObject second;
        emit m_manager->captureFlashRequested(&first, QStringLiteral("first"), QRect(0, 0, 1920, 1040));
        QTRY_COMPARE(m_window->opacity(), 1.0);
        QTest::qWait(1500);
        QElapsedTimer sinceSecond;
        sinceSecond.start();
        emit m_manager->captureFlashRequested(&second, QStringLiteral("second flash"), QRect(960, 0, 960, 600));
        QVERIFY(m_window->opacity() < 0.5);
        QCOMPARE(m_window->property("hintText").toString(), QStringLiteral("second flash"));
        QCOMPARE(m_window->property("hintDocument").value<QObject*>(), &second);
        QVERIFY(qAbs(m_window->x() + m_window->width() / 2.0 - 1440) <= 1);
        QVERIFY(m_window->y() + m_window->height() < 600);
        QTRY_COMPARE(m_window->opacity(), 1.0);
        QTest::qWait(int(2500 - sinceSecond.elapsed()));
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->opacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 1500);
        QVERIFY2(sinceSecond.elapsed() >= 3150, qPrintable(QString::number(sinceSecond.elapsed())));
        // What the flash held stays until the next one.
        QCOMPARE(m_window->property("hintText").toString(), QStringLiteral("second flash"));
    }

    // A request while the pill fades out cancels the fade: it fades in again and stays the full 3 s.
    void aFlashDuringTheFadeOutKeepsThePill()
    {
        QObject document;
        emit m_manager->captureFlashRequested(&document, kMessage, QRect(0, 0, 1920, 1040));
        QTRY_COMPARE(m_window->opacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(m_window->opacity() < 0.9, 4000);
        QVERIFY(m_window->opacity() > 0);
        QElapsedTimer sinceAgain;
        sinceAgain.start();
        emit m_manager->captureFlashRequested(&document, kMessage, QRect(0, 0, 1920, 1040));
        QTRY_COMPARE(m_window->opacity(), 1.0);
        QVERIFY(m_window->isVisible());
        QTest::qWait(int(2500 - sinceAgain.elapsed()));
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 1500);
        QVERIFY2(sinceAgain.elapsed() >= 3150, qPrintable(QString::number(sinceAgain.elapsed())));
    }

    // Clicks through the X server: one on the pill hands the held document on, one on the margin does
    // nothing; the client that had the focus keeps it, and the pill keeps its schedule.
    void aClickOnThePill_data()
    {
        QTest::addColumn<bool>("onPill");
        QTest::addColumn<bool>("documentGone");
        QTest::addColumn<int>("calls");
        QTest::newRow("on the pill") << true << false << 1;
        QTest::newRow("on the margin") << false << false << 0;
        QTest::newRow("after the document closed") << true << true << 1;
    }

    void aClickOnThePill()
    {
        QFETCH(bool, onPill);
        QFETCH(bool, documentGone);
        QFETCH(int, calls);
        OtherClientWindow other(QRect(0, 0, 300, 200));
        other.takeFocus();
        const xcb_window_t focused = inputFocus();
        auto* document = new QObject;
        emit m_manager->captureFlashRequested(document, kMessage, QRect(0, 0, 1920, 1040));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QTRY_COMPARE(m_window->opacity(), 1.0);
        if (documentGone)
            delete document;
        QQuickItem* pill = m_window->findChild<QQuickItem*>(QStringLiteral("captureInfoPill"));
        const QPointF point = onPill ? pill->mapToGlobal(QPointF(pill->width() / 2, pill->height() / 2))
                                     : QPointF(m_window->position() + QPoint(4, 4));
        QVERIFY(xdotool({QStringLiteral("mousemove"), native(point.x()), native(point.y()), QStringLiteral("click"),
                         QStringLiteral("1")}));
        if (calls > 0)
            QTRY_COMPARE(m_manager->openCalls, calls);
        else
            QTest::qWait(300);
        QCOMPARE(m_manager->openCalls, calls);
        if (calls > 0)
            QCOMPARE(m_manager->opened.first(), documentGone ? nullptr : document);
        // Cut to the pill, the window leaves a click on its margin to the desktop beneath.
        if (onPill || m_window->mask().isEmpty())
            QCOMPARE(inputFocus(), focused);
        QVERIFY(m_window->isVisible());
        if (!documentGone)
            delete document;
    }

    // Without a compositing manager the margin would show black: the window is cut to the rounded pill.
    void theWindowIsCutToThePillWithoutACompositor()
    {
        QObject document;
        emit m_manager->captureFlashRequested(&document, kMessage, QRect(0, 0, 1920, 1040));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QRegion mask = m_window->mask();
        if (m_platform->isCompositingActive()) {
            QVERIFY(mask.isEmpty());
            return;
        }
        QQuickItem* pill = m_window->findChild<QQuickItem*>(QStringLiteral("captureInfoPill"));
        const QRectF shape(pill->x(), pill->y(), pill->width(), pill->height());
        const int radius = 6;
        QVERIFY(mask.contains(shape.center().toPoint()));
        QVERIFY(!mask.contains(QPoint(1, 1)));
        QVERIFY(!mask.contains(QPoint(m_window->width() / 2, 2)));
        QVERIFY(!mask.contains(shape.topLeft().toPoint()));
        QVERIFY(!mask.contains(QPoint(int(shape.right()) - 1, int(shape.bottom()) - 1)));
        QVERIFY(mask.contains(QPoint(int(shape.left()) + radius, int(shape.top()))));
        QVERIFY(mask.contains(QPoint(int(shape.left()), int(shape.top()) + radius)));
        QVERIFY(mask.boundingRect().width() <= qCeil(shape.width()) + 1);
    }

private:
    QTemporaryDir m_config;
    std::unique_ptr<FlashWindowManager> m_manager;
    std::unique_ptr<CrossPlatformManager> m_platform;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

QTEST_MAIN(TestCaptureInfoOverlay)
#include "tst_captureinfooverlay.moc"
