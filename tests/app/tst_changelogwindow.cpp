/*
 * Drives the changelog window as a live X11 client. A test builds a ChangelogShell, calls show(),
 * then finds QML items by name, reads their properties and acts on them with xdotool in screen
 * coordinates. Expected colours and fonts are evaluated as QML expressions in the window's own
 * context, so they are compared with the live theme. The history comes from the real service or
 * from RecordingChangelog, whose list of requests shows what the window last asked for. Theme and
 * scale sit in a SettingsManager shared by the whole process, so init() puts them back before each
 * test.
 */
#include "changelogservice.h"
#include "settingsmanager.h"
#include "shelltestsupport.h"
#include "urlcatcher.h"
#include "websitelinks.h"
#include "x11queries.h"
#include "xdotool.h"

#include <QQmlExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <optional>

using WindowType = WindowManager::WindowType;

namespace {

// An upper bound, not a delay: the waits that use it return as soon as their condition holds.
constexpr int kWindowManagerTimeoutMs = 15000;

using X11TestSupport::xprop;
using X11TestSupport::xwininfoGeometry;

// Names such as Theme resolve here as they do in the QML file that created the scope object. An
// expression that fails yields an invalid QVariant, which callers see as an empty string, a zero
// or an invalid colour, not as an error at this point.
QVariant evaluate(QObject* scope, const QString& expression)
{
    QQmlExpression evaluation(qmlContext(scope), scope, expression);
    return evaluation.evaluate();
}

// The window's client area has followed a drag by the offset: the window manager may start its move
// from the first motion, one step into the drag.
bool followedDrag(QWindow* window, const QPoint& from, const QPoint& offset, const QPoint& step)
{
    // The window may lag by at most one step on each axis and may not overshoot. With an offset of
    // (120, 60) and a step of (30, 15), a move of 90 to 120 across and 45 to 60 down is accepted.
    // The position is read again at each poll, because the window manager moves the window in its
    // own time.
    return QTest::qWaitFor([&] {
        const QPoint moved = xwininfoGeometry(window).topLeft() - from;
        return moved.x() >= offset.x() - step.x() && moved.x() <= offset.x() && moved.y() >= offset.y() - step.y()
               && moved.y() <= offset.y();
    }, kWindowManagerTimeoutMs);
}

// A point of the text's first lines over that link, a little into it.
std::optional<QPointF> linkPoint(QQuickItem* text, const QString& link)
{
    // The scan runs left to right, then down, so the first hit lies on the link's upper left edge.
    // The 4 px added each way move the point off that edge: a hit at (24, 27) gives (28, 31).
    // Links lower than 120 px are not found.
    for (qreal y = 0; y < 120; y += 3) {
        for (qreal x = 0; x < text->width(); x += 3) {
            QString found;
            // The method is called by name because the text item is known here only as a
            // QQuickItem. If the call fails, found stays empty and matches none of the links
            // searched for.
            QMetaObject::invokeMethod(text, "linkAt", Q_RETURN_ARG(QString, found), Q_ARG(qreal, x), Q_ARG(qreal, y));
            if (found == link)
                return QPointF(x + 4, y + 4);
        }
    }
    return std::nullopt;
}

// Stands in for the changelog service: records what the window asks for and answers with a long history
// that opens with a link to the website and one elsewhere.
class RecordingChangelog : public QObject
{
    Q_OBJECT

public:
    // html() fills this by position, so the order of the fields must match the order of its
    // arguments.
    struct Request
    {
        QString family;
        int pixelSize = 0;
        QString dividerColour;
    };

    // Has to stay invokable, with the real service's argument order, because the QML calls it by
    // name on whichever object is set as changelogService.
    Q_INVOKABLE QString html(const QString& family, int pixelSize, const QString& dividerColour)
    {
        requests.append({family, pixelSize, dividerColour});
        QString body = QStringLiteral("<p><a href=\"/download\">Download</a> &middot; "
                                      "<a href=\"https://keepachangelog.com/en/1.1.0/\">Keep a Changelog</a></p>");
        // Headings run from 1.40.0 down to 1.1.0, which makes the text much taller than the
        // window; everyOpeningStartsAtTheTop depends on that.
        for (int release = 40; release > 0; --release)
            body += QStringLiteral("<h2>1.%1.0</h2><p>Something better than before.</p>").arg(release);
        return body;
    }

    // Oldest first, so the last entry tells what the text on show was built from.
    QList<Request> requests;
};

// The changelog window as the composition root loads it, with a changelog service (the real one unless
// told) and the real link opener, shown through the window manager under openbox.
struct ChangelogShell
{
    // A service passed in is not owned and has to outlive the fixture, so tests declare it first.
    explicit ChangelogShell(QObject* service = nullptr)
    {
        // Both context properties are set before registerRoot() loads the QML, so its bindings
        // find them on their first evaluation.
        QQmlContext* context = shell.engine->rootContext();
        context->setContextProperty(QStringLiteral("changelogService"), service ? service : &changelog);
        context->setContextProperty(QStringLiteral("websiteLinks"), &links);
        window = qobject_cast<QQuickWindow*>(shell.registerRoot(WindowType::Changelog, QStringLiteral("ui/Changelog.qml")));
    }

    // Waits for exposure first and then for activation, which the window manager grants later. It
    // can be called again after the window was hidden, and the tests use that to reopen it.
    bool show()
    {
        shell.manager->showWindow(WindowType::Changelog);
        return QTest::qWaitForWindowExposed(window)
               && QTest::qWaitFor([this] { return window->isActive(); }, kWindowManagerTimeoutMs);
    }

    QQuickItem* item(const QString& name) const { return findItem(window->contentItem(), name); }

    // A click through the X server at a point of a named item, its centre unless told.
    bool click(const QString& name, std::optional<QPointF> at = std::nullopt) const
    {
        QQuickItem* target = item(name);
        if (target == nullptr)
            return false;
        // Maps the item's point to the scene and adds the client area's place on the screen. For a
        // 40 by 40 item at (580, 0) in a window at (100, 50), the centre (600, 20) becomes (700,
        // 70). The sum holds only while one scene unit is one screen pixel.
        const QPoint point = target->mapToScene(at.value_or(QPointF(target->width() / 2, target->height() / 2))).toPoint()
                             + xwininfoGeometry(window).topLeft();
        return xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y()),
                        QStringLiteral("click"), QStringLiteral("1")});
    }

    QVariant theme(const QString& expression) const { return evaluate(window, expression); }

    // This and the link opener are declared before the shell, so they are built before it and
    // destroyed after it. The QML engine in the shell therefore never outlives the objects its
    // context points to.
    ChangelogService changelog;
    // A build that names a website, whose relative links lead there.
    WebsiteLinks links{QUrl(QStringLiteral("https://site.test/"))};
    ShellFixture shell;
    QQuickWindow* window = nullptr;
};

}

// The changelog window under Xvfb with openbox: its size and frame, the rendered history and its links,
// theme and scale changes, and each opening starting at the top.
class TestChangelogWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The window has to be a real X window, or xprop, xwininfo and xdotool would have nothing
        // to work on.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(UiTest::usePrivateConfig(m_config));
    }

    void init()
    {
        // followsTheThemeAndTheScale ends in the light theme at scale 1.5, and the singleton would
        // carry that into the tests after it. Others count on dark and 1.0, such as the strip test
        // with its dark frame variant.
        SettingsManager::instance()->setUiScale(1.0);
        SettingsManager::instance()->setThemeMode(QStringLiteral("dark"));
    }

    void opensAtItsSizeAndKeepsItsMinimum()
    {
        ChangelogShell fixture;
        QVERIFY(fixture.show());
        QCOMPARE(fixture.window->size(), QSize(620, 700));
        QCOMPARE(fixture.window->title(), QStringLiteral("Changelog"));
        QVERIFY(fixture.window->flags().testFlag(Qt::FramelessWindowHint));
        // The resize comes from outside Qt and asks for less than the minimum of 420 by 320 on
        // both axes.
        QVERIFY(xdotool({QStringLiteral("windowsize"), X11TestSupport::windowIdArgument(fixture.window),
                         QStringLiteral("200"), QStringLiteral("150")}));
        // The window meets the minimum before the request arrives, so the check below would pass
        // at once. The pause gives an unwanted shrink time to happen.
        QTest::qWait(300);
        QTRY_VERIFY(fixture.window->width() >= 420 && fixture.window->height() >= 320);
        // The X server's own figures are checked as well, since Qt's idea of the size could differ
        // from the real window.
        const QRect client = xwininfoGeometry(fixture.window);
        QVERIFY2(client.width() >= 420 && client.height() >= 320, qPrintable(QStringLiteral("%1 x %2")
                                                                              .arg(client.width()).arg(client.height())));
    }

    void theStripDragsTheWindowAndItsCloseButtonHidesIt()
    {
        ChangelogShell fixture;
        QVERIFY(fixture.show());
        QQuickItem* strip = fixture.item(QStringLiteral("titleStrip"));
        QCOMPARE(strip->height(), 40.0);
        QCOMPARE(strip->width(), 620.0);
        QQuickItem* controls = fixture.item(QStringLiteral("captionButtons"));
        QVERIFY(controls && controls->isVisible());
        QCOMPARE(controls->height(), 40.0);
        // The buttons must end exactly at the window's right edge, 620 px from the left.
        QCOMPARE(controls->x() + controls->width(), 620.0);
        // The strip does contain a menu button, and here it has to be hidden; the lookup finds it
        // all the same.
        QVERIFY(!fixture.item(QStringLiteral("menuButton"))->isVisible());
        QCOMPARE(xprop(fixture.window, QStringLiteral("_GTK_THEME_VARIANT")),
                 QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"dark\""));

        // A drag from the empty part of the strip, left of the title, moves the window along.
        QTest::qWait(200);
        // Read after the pause, so that late placement by the window manager is not counted as
        // part of the drag.
        const QPoint from = xwininfoGeometry(fixture.window).topLeft();
        const QPoint grab = from + QPoint(60, 20);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")}));
        // Four moves of (30, 15) add up to the (120, 60) expected below, and one move is the slack
        // that followedDrag() allows. The pauses let the window manager see separate motions
        // instead of one jump.
        for (int step = 1; step <= 4; ++step) {
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(grab.x() + 30 * step),
                             QString::number(grab.y() + 15 * step)}));
            QTest::qWait(50);
        }
        QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        QVERIFY2(followedDrag(fixture.window, from, QPoint(120, 60), QPoint(30, 15)),
                 qPrintable(QStringLiteral("from %1, %2 to %3, %4").arg(from.x()).arg(from.y())
                                .arg(xwininfoGeometry(fixture.window).x()).arg(xwininfoGeometry(fixture.window).y())));

        // The guard turns null if closing destroys the window. Pending deletions are flushed
        // before it is checked, since a deferred one would otherwise go unnoticed, and the last
        // show() proves that the same window opens again.
        QPointer<QQuickWindow> guarded(fixture.window);
        QVERIFY(fixture.click(QStringLiteral("closeButton")));
        QTRY_VERIFY(!fixture.window->isVisible());
        ShellFixture::flushDeletes();
        QVERIFY(guarded);
        QVERIFY(fixture.show());
    }

    void showsTheServicesHistory()
    {
        ChangelogShell fixture;
        QVERIFY(fixture.show());
        QQuickItem* text = fixture.item(QStringLiteral("historyText"));
        const QString html = text->property("text").toString();
        // Makes sure there is real content, because the comparison below would also hold for two
        // empty strings.
        QVERIFY(html.contains(QStringLiteral("1.3.3")));
        // Asks the service again with the arguments the window should have used: the theme's font
        // family, 14 px at scale 1.0 and the divider colour as #rrggbb.
        QCOMPARE(html, fixture.changelog.html(fixture.theme(QStringLiteral("Theme.defaultFont.family")).toString(), 14,
                                              fixture.theme(QStringLiteral("Theme.colors.borderSubtle"))
                                                  .value<QColor>().name()));
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::RichText));
        QCOMPARE(text->property("renderType").toInt(), fixture.theme(QStringLiteral("Text.QtRendering")).toInt());
        QCOMPARE(text->property("padding").toReal(), 24.0);
        QCOMPARE(text->property("width").toReal(), fixture.item(QStringLiteral("scroller"))->property("availableWidth").toReal());
    }

    // The history is asked for again with the theme's hairline colour and the scale's body size; the text,
    // its links and the title's logo take the theme's colours; the strip keeps its pixels.
    void followsTheThemeAndTheScale()
    {
        RecordingChangelog service;
        ChangelogShell fixture(&service);
        QVERIFY(fixture.show());
        QQuickItem* text = fixture.item(QStringLiteral("historyText"));
        QQuickItem* logo = fixture.item(QStringLiteral("titleLogo"));
        // This and tokens() read live values at each call and list them in the same order: text,
        // link, logo.
        const auto colours = [&] {
            return QList<QColor>{text->property("color").value<QColor>(), text->property("linkColor").value<QColor>(),
                                 logo->property("iconColor").value<QColor>()};
        };
        const auto tokens = [&] {
            return QList<QColor>{fixture.theme(QStringLiteral("Theme.colors.foreground")).value<QColor>(),
                                 fixture.theme(QStringLiteral("Theme.colors.accent")).value<QColor>(),
                                 fixture.theme(QStringLiteral("Theme.colors.foregroundMuted")).value<QColor>()};
        };
        const auto lastRequest = [&] {
            // With no request yet the index is -1, for which value() returns a default Request, so
            // the comparison fails with a readable text instead of reading out of range.
            const RecordingChangelog::Request request = service.requests.value(service.requests.size() - 1);
            return QStringLiteral("%1 %2 %3").arg(request.family).arg(request.pixelSize).arg(request.dividerColour);
        };
        const QString family = fixture.theme(QStringLiteral("Theme.defaultFont.family")).toString();
        QCOMPARE(colours(), tokens());
        QCOMPARE(lastRequest(), family + QStringLiteral(" 14 #262624"));
        // Kept because colours() would equal tokens() even if the theme had never changed.
        const QList<QColor> dark = colours();

        SettingsManager::instance()->setThemeMode(QStringLiteral("light"));
        QTRY_COMPARE(fixture.theme(QStringLiteral("Theme.currentTheme")).toString(), QStringLiteral("light"));
        QCOMPARE(colours(), tokens());
        // The accent, at index 1, is not required to differ between the themes.
        QVERIFY(colours().at(0) != dark.at(0) && colours().at(2) != dark.at(2));
        QCOMPARE(lastRequest(), family + QStringLiteral(" 14 #e8e6de"));
        // Retried, unlike the colours above, because the property is read back from the X server.
        QTRY_COMPARE(xprop(fixture.window, QStringLiteral("_GTK_THEME_VARIANT")),
                     QStringLiteral("_GTK_THEME_VARIANT(UTF8_STRING) = \"light\""));

        SettingsManager::instance()->setUiScale(1.5);
        // 14 px times 1.5 is 21, while the strip below stays at 40 and does not grow to 60.
        QCOMPARE(text->property("font").value<QFont>().pixelSize(), 21);
        QCOMPARE(lastRequest(), family + QStringLiteral(" 21 #e8e6de"));
        QCOMPARE(fixture.item(QStringLiteral("titleStrip"))->height(), 40.0);
    }

    void everyOpeningStartsAtTheTop()
    {
        RecordingChangelog service;
        ChangelogShell fixture(&service);
        QVERIFY(fixture.show());
        QObject* flickable = fixture.item(QStringLiteral("scroller"))->property("contentItem").value<QObject*>();
        // The largest scroll offset: content 3000 px high in a view of 660 gives 2340. Were it
        // near zero, the final check would pass without any reset.
        const qreal bottom = flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
        QVERIFY2(bottom > 500, "the history is longer than the window");
        flickable->setProperty("contentY", bottom);
        fixture.window->close();
        QTRY_VERIFY(!fixture.window->isVisible());
        QVERIFY(fixture.show());
        // No retry here: the position must already be back at the top once show() returns.
        QCOMPARE(flickable->property("contentY").toReal(), 0.0);
    }

    // A click on a link goes through the program's link opener with the window's source: the website's
    // carry it as their campaign, others open as they are.
    void linksOpenThroughTheLinkOpener_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("campaign");
        QTest::newRow("the website, relative") << "/download" << "changelog";
        QTest::newRow("elsewhere") << "https://keepachangelog.com/en/1.1.0/" << "";
    }

    void linksOpenThroughTheLinkOpener()
    {
        QFETCH(QString, link);
        QFETCH(QString, campaign);
        // Has to exist before the click so that the https address ends up in its list.
        UrlCatcher catcher(QStringLiteral("https"));
        RecordingChangelog service;
        ChangelogShell fixture(&service);
        QVERIFY(fixture.show());
        QQuickItem* text = fixture.item(QStringLiteral("historyText"));
        QTest::qWait(200);
        const std::optional<QPointF> onLink = linkPoint(text, link);
        // Needed before the click, because click() treats an empty point as the item's centre and
        // would miss the link.
        QVERIFY(onLink);
        QVERIFY(fixture.click(QStringLiteral("historyText"), onLink));
        QTRY_COMPARE(catcher.opened.size(), 1);
        const QUrl opened = catcher.opened.first();
        QCOMPARE(opened, fixture.links.website(link, QStringLiteral("changelog")));
        // The line above takes its expected value from the same link opener, so the campaign is
        // also checked against a literal. For the link elsewhere the key is absent and the value
        // reads as empty.
        QCOMPARE(QUrlQuery(opened).queryItemValue(QStringLiteral("utm_campaign")), campaign);
        QVERIFY(fixture.window->isVisible());
    }

private:
    // Lives as long as the test object, so the settings directory outlasts every fixture.
    QTemporaryDir m_config;
};

QTEST_MAIN(TestChangelogWindow)
#include "tst_changelogwindow.moc"
