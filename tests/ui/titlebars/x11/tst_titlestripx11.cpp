/*
 * Drives the strip's host window with real pointer input through xdotool and compares the geometry
 * the X server reports before and after. A fresh document and window come from init() for each
 * test and go in cleanup(), while the engine and its configuration folder serve the whole run. The
 * window manager acts in its own time, so pointer actions are followed by short waits, and
 * expected moves and resizes are polled with a time limit.
 */
#include "annotationfactory.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "uitestsupport.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using X11TestSupport::serverGeometry;
using X11TestSupport::themeVariant;

void pointerTo(QPoint at)
{
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    QTest::qWait(100);
}

void drag(QPoint start, QPoint offset)
{
    pointerTo(start);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    QTest::qWait(200);
    // The way is split into five positions: an offset of (-100, 120) passes (-20, 24), (-40, 48)
    // and so on. Multiplying before dividing makes the last step land exactly on the full offset.
    constexpr int steps = 5;
    for (int step = 1; step <= steps; ++step) {
        const QPoint at = start + offset * step / steps;
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
        QTest::qWait(60);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    QTest::qWait(200);
}

QPoint centreOf(QQuickItem* item)
{
    // xdotool moves the pointer in screen coordinates, hence the mapping out of the item.
    return item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}

// The editor's title strip in a real frameless window under openbox: what moves the window, what clicks,
// what resizes it, and the theme variant the window manager is told.
class tst_TitleStripX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dragMovesTheWindow_data();
    void dragMovesTheWindow();
    void registeredButtonsClick();
    void edgeDragResizes();
    void themeVariantFollowsTheTheme();

private:
    QQuickItem* part(const char* name) const;

    QTemporaryDir m_config;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<Document> m_document;
    QQuickWindow* m_window = nullptr;
};

void tst_TitleStripX11::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    AnnotationFactory::initialize();
    m_engine = UiTest::makeEngine();
}

void tst_TitleStripX11::init()
{
    m_document = DocumentTestSupport::makeDocument();
    // An edit, so that the unsaved-edits mark shows.
    m_document->commandStack()->rotateFrame(true);
    QQmlComponent component(m_engine.get(), QUrl::fromLocalFile(QStringLiteral(TITLE_STRIP_HOST)));
    // Passed as an initial property, the document is already set when the strip's bindings are
    // first evaluated.
    QObject* object = component.createWithInitialProperties(
        {{QStringLiteral("document"), QVariant::fromValue<QObject*>(m_document.get())}});
    QVERIFY2(object, qPrintable(component.errorString()));
    m_window = qobject_cast<QQuickWindow*>(object);
    QVERIFY(m_window);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // An exposed window may still be being placed, and the tests take its geometry as their
    // baseline right away.
    QTest::qWait(300);
}

void tst_TitleStripX11::cleanup()
{
    // The window goes before the document that its property points to.
    delete m_window;
    m_window = nullptr;
    m_document.reset();
}

QQuickItem* tst_TitleStripX11::part(const char* name) const
{
    QQuickItem* found = m_window->findChild<QQuickItem*>(QString::fromLatin1(name));
    if (!found)
        qWarning("No item named %s", name);
    return found;
}

void tst_TitleStripX11::dragMovesTheWindow_data()
{
    QTest::addColumn<QString>("where");

    QTest::newRow("wordmark") << QStringLiteral("wordmark");
    QTest::newRow("unsaved-edits mark") << QStringLiteral("unsavedMark");
    QTest::newRow("empty strip") << QStringLiteral("empty");
    QTest::newRow("image-size label") << QStringLiteral("imageSizeLabel");
}

void tst_TitleStripX11::dragMovesTheWindow()
{
    QFETCH(QString, where);

    QVERIFY(part("unsavedMark") && part("unsavedMark")->isVisible());
    const QPoint start = where == QLatin1String("empty")
        ? m_window->mapToGlobal(QPoint(560, 20))
        : centreOf(part(where.toLatin1().constData()));
    const QRect before = serverGeometry(m_window);
    QVERIFY(before.isValid());
    drag(start, {-100, 120});
    // The whole rectangle is compared, so the drag must shift the position by (-100, 120) and
    // leave the size unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window), before.translated(-100, 120), 3000);
}

void tst_TitleStripX11::registeredButtonsClick()
{
    const QRect before = serverGeometry(m_window);
    // Dragging on a registered control moves nothing.
    drag(centreOf(part("zoomPercentButton")), {80, 60});
    // Polling would prove nothing here, as it would succeed at once on a window that has yet to
    // move. The plain comparison relies on the 200 ms that drag() waits after the release.
    QCOMPARE(serverGeometry(m_window), before);

    QQuickItem* maximize = part("maximizeButton");
    QVERIFY(maximize && maximize->isVisible());
    pointerTo(centreOf(maximize));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(m_window->windowStates().testFlag(Qt::WindowMaximized), 3000);
    QTest::qWait(300);
    // The centre is worked out again, because maximizing has put the button elsewhere on the
    // screen.
    pointerTo(centreOf(maximize));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window), before, 3000);
}

void tst_TitleStripX11::edgeDragResizes()
{
    const QRect before = serverGeometry(m_window);
    // Two pixels inside the bottom right corner, the drag takes hold of both edges at once. The
    // top left corner has to stay where it was while the size grows by 70 x 40.
    drag(m_window->mapToGlobal(QPoint(m_window->width() - 2, m_window->height() - 2)), {70, 40});
    QTRY_COMPARE_WITH_TIMEOUT(serverGeometry(m_window), before.adjusted(0, 0, 70, 40), 3000);
    QCOMPARE(part("strip")->width(), before.width() + 70);
}

void tst_TitleStripX11::themeVariantFollowsTheTheme()
{
    QObject* theme = UiTest::themeOf(*m_engine);
    QVERIFY(theme);
    const QString start = theme->property("currentTheme").toString();
    QCOMPARE(themeVariant(m_window), start);
    const QString other = start == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
    QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, other));
    QCOMPARE(theme->property("currentTheme").toString(), other);
    QCOMPARE(themeVariant(m_window), other);
    // The engine, and the theme with it, is shared by the tests, so the starting theme is set
    // again; this also checks the change in the other direction.
    QMetaObject::invokeMethod(theme, "setThemeMode", Q_ARG(QVariant, start));
    QCOMPARE(themeVariant(m_window), start);
}

QTEST_MAIN(tst_TitleStripX11)
#include "tst_titlestripx11.moc"
