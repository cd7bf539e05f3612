#include "crossplatformmanager.h"
#include "fakecaptureengine.h"
#include "managedclientwindow.h"
#include "eyedropperpanel.h"
#include "uitestsupport.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// When each signal it is connected to arrived, from its start.
class Stopwatch : public QObject
{
    Q_OBJECT

public:
    Stopwatch() { m_clock.start(); }
    QList<qint64> marks;

public slots:
    void mark() { marks.append(m_clock.elapsed()); }

private:
    QElapsedTimer m_clock;
};

const QRect kBlueArea(100, 100, 300, 300);
const QRect kRedArea(400, 100, 300, 300);
const QString kBlue = QStringLiteral("#2a7fd0");
const QString kRed = QStringLiteral("#e04040");

bool movePointer(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

}

// The eyedropper panel on the real X11 facade under Xvfb + openbox, over windows of another client with
// known colours: its place, the grid read through MIT-SHM, picks by clicks that still reach the window
// beneath, the timed end with the cursor and the trackers off, and the cut to the card without a
// compositing manager (run once more with one).
class TestEyedropperX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(UiTest::usePrivateConfig(m_config));
        m_blue = std::make_unique<ManagedClientWindow>(kBlueArea, 0x2a7fd0, QStringLiteral("Blue"),
                                                       ManagedClientWindow::Undecorated);
        m_red = std::make_unique<ManagedClientWindow>(kRedArea, 0xe04040, QStringLiteral("Red"),
                                                      ManagedClientWindow::Undecorated);
        // The window manager may frame the windows: the border is where the red one's client area begins.
        QTRY_VERIFY(X11TestSupport::xwininfoGeometry(m_red->id()).width() == kRedArea.width());
        m_border = X11TestSupport::xwininfoGeometry(m_red->id()).x();
        m_blueCentre = X11TestSupport::xwininfoGeometry(m_blue->id()).center();
    }

    void cleanupTestCase()
    {
        m_red.reset();
        m_blue.reset();
    }

    void init()
    {
        m_platform = std::make_unique<CrossPlatformManager>(new FakeCaptureEngine);
        const QString error = m_panel.load(m_platform.get());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(m_platform->sampleScreenColors(m_blueCentre.x(), m_blueCentre.y(), 0), QVariantList({kBlue}));
    }

    void cleanup()
    {
        setActive(false);
        m_panel.unload();
        m_platform.reset();
    }

    // Over the blue window the panel shows at the pointer + 20, fades in, and every cell, the swatch and
    // the text read its colour; the cells, the grid lines and the centre marker lie on whole pixels.
    void theActivePanelOverAnotherClient()
    {
        QVERIFY(movePointer(m_blueCentre));
        QTRY_COMPARE(QCursor::pos(), m_blueCentre);
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(window()->opacity() < 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(window()->opacity(), 1.0, 1000);
        QTRY_COMPARE(window()->geometry(), QRect(m_blueCentre + QPoint(20, 20), window()->size()));
        QTRY_COMPARE(X11TestSupport::xwininfoGeometry(window()), window()->geometry());
        QCOMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QCOMPARE(m_panel.text("eyedropperHint"), QStringLiteral("Click to sample color"));

        const QImage picture = window()->grabWindow();
        const QPoint view = m_panel.item("eyedropperMagnifier")->mapToScene(QPointF(0, 0)).toPoint();
        const auto pixel = [&picture, view](int x, int y) { return QColor(picture.pixel(view + QPoint(x, y))).name(); };
        const QString line = EyedropperPanel::colourOf(m_panel.item("eyedropperColumnLine"));
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 7; ++column) {
                if (row != 3 || column != 3)
                    QCOMPARE(pixel(column * 9 + 4, row * 9 + 4), kBlue);
            }
        }
        for (int at = 9; at <= 54; at += 9) {
            QCOMPARE(pixel(at, 13), line);
            QCOMPARE(pixel(13, at), line);
            QCOMPARE(pixel(at + 1, 13), kBlue);
        }
        const QQuickItem* marker = m_panel.item("eyedropperCenterMarker");
        QCOMPARE(QRectF(marker->x(), marker->y(), marker->width(), marker->height()), QRectF(27, 27, 9, 9));
        QCOMPARE(pixel(27, 31), QColor(marker->property("border").value<QObject*>()->property("color").value<QColor>()).name());
        QCOMPARE(pixel(31, 31), kBlue);
        const QPoint swatchCentre = m_panel.item("eyedropperSwatch")->mapToScene(QPointF(9, 9)).toPoint();
        QCOMPARE(QColor(picture.pixel(swatchCentre)).name(), kBlue);

        // Never taking the focus: a utility window that declines input.
        QVERIFY(X11TestSupport::xprop(window(), QStringLiteral("WM_HINTS")).contains(QStringLiteral("False")));
    }

    // One pixel left of the border: four columns of blue, then three of red, in every row.
    void theGridFollowsThePointerAcrossABorder()
    {
        QVERIFY(movePointer(m_blueCentre));
        setActive(true);
        QVERIFY(movePointer(QPoint(m_border - 1, m_blueCentre.y())));
        QTRY_COMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QTRY_VERIFY(m_panel.cellColours().last() == kRed);
        const QStringList cells = m_panel.cellColours();
        for (int row = 0; row < 7; ++row)
            QCOMPARE(cells.mid(row * 7, 7), QStringList({kBlue, kBlue, kBlue, kBlue, kRed, kRed, kRed}));
        QTRY_COMPARE(window()->position(), QPoint(m_border - 1 + 20, m_blueCentre.y() + 20));
    }

    // Activating again without a move samples afresh: the window beneath changed colour meanwhile.
    void aNewActivationSamplesAfresh()
    {
        ManagedClientWindow green(QRect(120, 450, 200, 100), 0x10c060, QStringLiteral("Green"),
                                  ManagedClientWindow::Undecorated);
        const auto inside = [&green] { return X11TestSupport::xwininfoGeometry(green.id()).center(); };
        QTRY_COMPARE(m_platform->sampleScreenColors(inside().x(), inside().y(), 0), QVariantList({QStringLiteral("#10c060")}));
        QVERIFY(movePointer(inside()));
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("#10c060"));
        setActive(false);
        QVERIFY(movePointer(m_blueCentre));
        QVERIFY(movePointer(inside()));
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), QStringLiteral("#10c060"));
        // Shown again where the pointer is now, also on a window that has been mapped before.
        setActive(false);
        QVERIFY(movePointer(m_blueCentre));
        QTRY_COMPARE(QCursor::pos(), m_blueCentre);
        setActive(true);
        QCOMPARE(m_panel.text("eyedropperColorText"), kBlue);
        QTRY_COMPARE(window()->geometry(), QRect(m_blueCentre + QPoint(20, 20), window()->size()));
        QTRY_COMPARE(X11TestSupport::xwininfoGeometry(window()), window()->geometry());
    }

    // A click on the blue window picks its colour once, and the window still gets the press; 150 ms
    // later the eyedropper has ended: panel hidden, override cursor gone, trackers off. A second click
    // within those 150 ms picks again and restarts them.
    void aClickPicksAndTheWindowBeneathGetsIt_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::newRow("one click") << 1;
        QTest::newRow("two clicks 80 ms apart") << 2;
    }

    void aClickPicksAndTheWindowBeneathGetsIt()
    {
        QFETCH(int, clicks);
        QVERIFY(movePointer(m_blueCentre));
        const int pressesBefore = m_blue->presses();
        QSignalSpy picks(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)));
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::BitmapCursor);
        Stopwatch pickTimes;
        Stopwatch endTimes;
        QVERIFY(connect(m_panel.events, SIGNAL(eyedropperColorPicked(QColor)), &pickTimes, SLOT(mark())));
        QVERIFY(connect(m_panel.session, SIGNAL(eyedropperActiveChanged()), &endTimes, SLOT(mark())));
        QSignalSpy moves(m_platform.get(), &CrossPlatformManager::globalMouseMoved);
        // Sent while the event loop runs, as a user's clicks arrive.
        QProcess clicker;
        clicker.start(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks),
                                                  QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
        QTRY_COMPARE(endTimes.marks.size(), 1);
        QVERIFY(clicker.state() == QProcess::NotRunning || clicker.waitForFinished());
        QCOMPARE(pickTimes.marks.size(), clicks);
        for (const QList<QVariant>& pick : picks)
            QCOMPARE(pick.first().value<QColor>().name(), kBlue);
        const qint64 afterLastPick = endTimes.marks.first() - pickTimes.marks.last();
        QVERIFY2(afterLastPick >= 100 && afterLastPick <= 200, qPrintable(QString::number(afterLastPick)));
        QVERIFY(!active());
        QCOMPARE(picks.size(), clicks);
        QTRY_COMPARE(m_blue->presses() - pressesBefore, clicks);
        QVERIFY(!window()->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        moves.clear();
        QVERIFY(movePointer(m_blueCentre + QPoint(30, 30)));
        QTest::qWait(150);
        QCOMPARE(moves.size(), 0);
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
        QTest::qWait(150);
        QCOMPARE(picks.size(), clicks);
    }

    // Without a compositing manager the card's corners would show black: the window is cut to the
    // rounded card. With one, it keeps its whole area.
    void theWindowIsCutToTheCardWithoutACompositor()
    {
        QVERIFY(movePointer(m_blueCentre));
        setActive(true);
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        const QRegion mask = window()->mask();
        if (m_platform->isCompositingActive()) {
            QVERIFY(mask.isEmpty());
            return;
        }
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(window()->width() - 1, 0)));
        QVERIFY(mask.contains(QPoint(window()->width() / 2, 0)));
        QVERIFY(mask.contains(QPoint(window()->width() / 2, window()->height() / 2)));
        // What shows at the corner is the blue window beneath, not black.
        const QPoint corner = window()->position();
        QTRY_COMPARE(m_platform->sampleScreenColors(corner.x(), corner.y(), 0), QVariantList({kBlue}));
    }

private:
    void setActive(bool on) { QVERIFY(m_panel.setActive(on)); }
    bool active() const { return m_panel.isActive(); }
    QQuickWindow* window() const { return m_panel.window.get(); }

    QTemporaryDir m_config;
    std::unique_ptr<ManagedClientWindow> m_blue;
    std::unique_ptr<ManagedClientWindow> m_red;
    int m_border = 0;
    QPoint m_blueCentre;
    std::unique_ptr<CrossPlatformManager> m_platform;
    EyedropperPanel::Loaded m_panel;
};

QTEST_MAIN(TestEyedropperX11)
#include "tst_eyedropperx11.moc"
