/*
 * Drives an AppcastUpdater from request to outcome with the outside world replaced: loopback HTTP
 * and TLS servers supply the feed, a scripted driver stands in for the dialogs, and a URL handler
 * catches what would open in the browser. A typical test sets the server reply and the script's
 * answer, builds the updater, attaches signal spies, starts a check and waits for the script's
 * record to grow. The script is shared between the test and the driver, so it can still be read
 * after the updater is gone. State that would leak between tests, such as settings, requests,
 * opened links and the script, is reset in init(). The main function points the settings at a
 * temporary folder before anything reads them.
 */
#include "appcastupdatechecker.h"
#include "appcastupdater.h"
#include "loopbackhttpserver.h"
#include "scriptedupdateuserdriver.h"
#include "selfsignedtlsserver.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

#include <private/qobject_p.h>

using namespace std::chrono_literals;
using Choice = UpdateUserDriver::Choice;

namespace {

// Used to build the feed address and again to check the path of the requests that arrive, so both
// sides agree.
const QString kFeedPath = QStringLiteral("/latest/linux/appcast.xml");

// A null link and an empty one differ here. The default argument is null and yields a release page
// made from the version, while QByteArray("") is empty but not null and yields an empty link
// element.
QByteArray item(const QByteArray& version, const QByteArray& link = {})
{
    const QByteArray href = link.isNull() ? "https://kestrelio.example/releases/" + version : link;
    return "<item><title>Kestrelio " + version + "</title><link>" + href + "</link>"
           "<sparkle:version>" + version + "</sparkle:version>"
           "<enclosure url=\"https://kestrelio.example/kestrelio-" + version + ".tar.gz\" length=\"1\"/></item>";
}

// The sparkle prefix is bound on the root element, so the items must be placed inside this
// document for their sparkle:version to resolve. Padding goes after the closing root tag.
QByteArray feed(const QByteArray& items, const QByteArray& padding = {})
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
           "<channel><title>Kestrelio</title>" + items + "</channel></rss>" + padding;
}

// A delay keeps a check in flight long enough for a test to act while it runs.
LoopbackHttpServer::Reply feedReply(const QByteArray& body, int delayMs = 0)
{
    LoopbackHttpServer::Reply reply;
    reply.body = body;
    reply.headers = {{"Content-Type", "application/rss+xml"}};
    reply.delayMs = delayMs;
    return reply;
}

// Counts emissions of one signal from the moment it is armed, construction included.
struct EmissionCounter
{
    // Static, because the spy callbacks are plain function pointers and carry no context of their
    // own.
    static inline QMetaMethod signal;
    static inline int count = 0;

    // The spy hears signals by their number among the signals of the class and its bases.
    static QMetaMethod signalNumbered(const QMetaObject* type, int number)
    {
        // Short-circuiting keeps the countdown to signals. With number 2 and the methods signal,
        // slot, signal, signal, it falls to 1 at the first, ignores the slot, falls to 0 at the
        // third and returns the fourth. Inherited methods come first in a meta-object, so the
        // numbering holds for derived classes too.
        for (int i = 0; i < type->methodCount(); ++i) {
            if (type->method(i).methodType() == QMetaMethod::Signal && number-- == 0)
                return type->method(i);
        }
        // An invalid method, which compares unequal to the signal being counted.
        return {};
    }

    // Called for signals of whatever object emits while the callbacks are registered, hence the
    // comparison. During construction metaObject() gives the class whose constructor is running,
    // and the number is still right because base signals are numbered first.
    static void begin(QObject* sender, int number, void**)
    {
        if (signalNumbered(sender->metaObject(), number) == signal)
            ++count;
    }
};

}

// Receives what the updater hands to the desktop for opening.
class UrlOpener : public QObject
{
    Q_OBJECT

public:
    // In the order of arrival. An empty list after a check means that nothing was handed over.
    QList<QUrl> opened;

public slots:
    // Must stay a slot with this name, because the desktop services look the handler up by the
    // string "open".
    void open(const QUrl& url) { opened.append(url); }
};

// The signals of one updater, and the two that a build without installing never emits.
struct UpdaterSignals
{
    // The spies connect here, so what the updater emitted in its constructor is not in their
    // counts. Tests build this right after the updater and before the first check.
    explicit UpdaterSignals(AppUpdater* updater)
        : canCheck(updater, &AppUpdater::canCheckForUpdatesChanged)
        , available(updater, &AppUpdater::hasUpdateAvailableChanged)
        , found(updater, &AppUpdater::updateFound)
        , skipped(updater, &AppUpdater::updateSkipped)
        , postponed(updater, &AppUpdater::updatePostponed)
        , installing(updater, &AppUpdater::updateInstalling)
        , readyOnQuit(updater, &AppUpdater::updateReadyToInstallOnQuit)
    {
    }

    // A complete check adds two entries: false when it starts and true when it is over.
    QSignalSpy canCheck;
    QSignalSpy available;
    QSignalSpy found;
    QSignalSpy skipped;
    QSignalSpy postponed;
    QSignalSpy installing;
    QSignalSpy readyOnQuit;
};

// Qt Test runs the private slots in order of declaration, pairs each test with its _data function
// by name, and calls init() before each data row, not just before each function.
class TstAppcastUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QVERIFY2(m_untrustedTls.listen(), qPrintable(m_untrustedTls.errorString()));
        QVERIFY2(m_trustedTls.listen(), qPrintable(m_trustedTls.errorString()));
        // http and file are caught as well as https, so a link that must not be opened would show
        // up in m_opener instead of launching a program.
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_opener, "open");
    }

    // The handlers are process-wide and point at m_opener, so they are removed while that member
    // still exists.
    void cleanupTestCase()
    {
        for (const char* scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // The tests treat 1875 as the running build, so the default feed offers 1900 as an update
    // together with 1800, which is older.
    void init()
    {
        m_server.clearRequests();
        m_server.setReply(feedReply(feed(item("1900") + item("1800"))));
        m_opener.opened.clear();
        // Removing a group name drops the keys below it too, so a time or a choice stored there by
        // an earlier test cannot decide this one.
        QSettings().remove(QStringLiteral("updates"));
        // A fresh script rather than a cleared one: a driver left from an earlier test would still
        // write to its own.
        m_script = std::make_shared<ScriptedUpdateUserDriver::Script>();
    }

    void basics()
    {
        // Registered before the updater is built, since the message may come from the constructor.
        // Qt Test fails the test if it never arrives. Escaping makes the dots in the address match
        // literally.
        QTest::ignoreMessage(QtDebugMsg,
                             QRegularExpression(QStringLiteral("\\[INFO \\] \\[Sparkle\\] Feed URL: %1$")
                                                    .arg(QRegularExpression::escape(feedUrl()))));
        EmissionCounter::signal = QMetaMethod::fromSignal(&AppUpdater::canCheckForUpdatesChanged);
        EmissionCounter::count = 0;
        // Qt keeps the pointer to this set, so it has to live until the callbacks are unregistered
        // below.
        QSignalSpyCallbackSet callbacks{&EmissionCounter::begin, nullptr, nullptr, nullptr};
        // A QSignalSpy needs an existing object, so an emission from inside the constructor can be
        // heard only through these global callbacks.
        qt_register_signal_spy_callbacks(&callbacks);
        auto updater = makeUpdater(feedUrl());
        // Unregistered before the first comparison, because a failing QCOMPARE returns at once and
        // would leave Qt with a pointer to a dead local.
        qt_register_signal_spy_callbacks(nullptr);
        QCOMPARE(EmissionCounter::count, 1);
        QVERIFY(updater->canCheckForUpdates());
        QVERIFY(!updater->hasUpdateAvailable());
        QCOMPARE(m_server.requests().size(), 0);
    }

    void noUsableFeedNeverRequests_data()
    {
        QTest::addColumn<QString>("feed");
        QTest::newRow("no address") << QString();
        // The .invalid domain is reserved and never resolves, so the row cannot reach a real host
        // even if a request is made.
        QTest::newRow("plain HTTP to another computer") << QStringLiteral("http://updates.invalid/latest/linux/appcast.xml");
        // The address is the loopback one on purpose: the scheme alone has to rule it out.
        QTest::newRow("another scheme") << QStringLiteral("ftp://127.0.0.1/latest/linux/appcast.xml");
    }

    void noUsableFeedNeverRequests()
    {
        QFETCH(QString, feed);
        auto updater = makeUpdater(feed);
        UpdaterSignals observed(updater.get());
        QVERIFY(!updater->canCheckForUpdates());
        // Both ways of starting a check are tried, the scheduled and the manual one.
        updater->setAutomaticChecksEnabled(true);
        updater->checkForUpdates();
        // Gives a request or a timer started by mistake time to show itself before the counts are
        // read.
        QTest::qWait(300);
        QCOMPARE(observed.canCheck.size(), 0);
        QCOMPARE(m_script->shown, QList<QString>());
        // A stored time would mean that a check which never took place counts as done, and would
        // put off the next one by a day.
        QVERIFY(!QSettings().contains(AppcastUpdateChecker::LastCheckTimeKey));
    }

    void cannotCheckWhileACheckRuns()
    {
        // The 400 ms delay keeps the request open while the second call is made below.
        m_server.setReply(feedReply(feed(item("1900")), 400));
        // With no scripted answer the driver leaves the question open, and the test answers it
        // later through pendingChoice.
        m_script->answer.reset();
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        updater->checkForUpdates();
        QVERIFY(!updater->canCheckForUpdates());
        // Compared without waiting: the change to false is emitted within checkForUpdates()
        // itself.
        QCOMPARE(observed.canCheck.size(), 1);
        QCOMPARE(observed.canCheck.at(0).at(0).toBool(), false);
        // This second call must be dropped, neither queued nor sent. The single request counted
        // below shows it.
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown, QList<QString>{"found 1900 manual"});
        // The question is still open: the check is not over.
        QVERIFY(!updater->canCheckForUpdates());
        QCOMPARE(m_server.requests().size(), 1);
        m_script->pendingChoice(Choice::Dismiss);
        QVERIFY(updater->canCheckForUpdates());
        QCOMPARE(observed.canCheck.size(), 2);
        QCOMPARE(observed.canCheck.at(1).at(0).toBool(), true);
    }

    // The reply comes 300 ms after the request, and the updater is destroyed once the request has
    // reached the server. Waiting 600 ms lets the late reply find no receiver; a callback that
    // still ran would add to the script, which the test keeps alive.
    void destroyedDuringACheckStaysSilent()
    {
        m_server.setReply(feedReply(feed(item("1900")), 300));
        auto updater = makeUpdater(feedUrl());
        updater->checkForUpdates();
        QVERIFY(m_server.waitForRequests(1));
        updater.reset();
        QTest::qWait(600);
        QCOMPARE(m_script->shown, QList<QString>());
    }

    void findingUpdates_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QString>("found");
        QTest::newRow("newer build") << item("1900") << "1900";
        // 1880 is also newer than 1875, so a reader that stopped at the first newer item would
        // report 1880 and fail.
        QTest::newRow("newest is not the first item") << item("1880") + item("1900") + item("1700") << "1900";
        QTest::newRow("same build") << item("1875") << "";
        QTest::newRow("older build") << item("1874") + item("1200") << "";
        QTest::newRow("no items") << QByteArray() << "";
        QTest::newRow("items without a version")
            << QByteArray("<item><title>Kestrelio 2</title><link>https://kestrelio.example/</link></item>") << "";
        // The expected text is 1901, not 1.4: the build number is what gets compared and reported,
        // not the short version string.
        QTest::newRow("version on the enclosure")
            << QByteArray("<item><enclosure url=\"https://kestrelio.example/k.tar.gz\" sparkle:version=\"1901\" "
                          "sparkle:shortVersionString=\"1.4\"/></item>")
            << "1901";
        // Without the prefix the element has no namespace, so its 1900 must not count as a
        // version.
        QTest::newRow("version outside the appcast namespace")
            << QByteArray("<item><version>1900</version></item>") << "";
    }

    // Runs the same check twice to tell events from state: updateFound comes once per check, while
    // hasUpdateAvailableChanged comes once in total because the value is already true the second
    // time.
    void findingUpdates()
    {
        QFETCH(QByteArray, items);
        QFETCH(QString, found);
        m_server.setReply(feedReply(feed(items)));
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        // Each round waits for its own entry before the next begins, as a call made during a
        // running check is ignored.
        for (int check = 1; check <= 2; ++check) {
            updater->checkForUpdates();
            QTRY_COMPARE(m_script->shown.size(), check);
        }
        if (found.isEmpty()) {
            QCOMPARE(m_script->shown, (QList<QString>{"up to date", "up to date"}));
            QCOMPARE(observed.found.size(), 0);
            QCOMPARE(observed.available.size(), 0);
            QVERIFY(!updater->hasUpdateAvailable());
        } else {
            const QString shown = QStringLiteral("found %1 manual").arg(found);
            QCOMPARE(m_script->shown, (QList<QString>{shown, shown}));
            QCOMPARE(observed.found.size(), 2);
            QCOMPARE(observed.found.at(1).at(0).toString(), found);
            QCOMPARE(observed.available.size(), 1);
            QCOMPARE(observed.available.at(0).at(0).toBool(), true);
            QVERIFY(updater->hasUpdateAvailable());
        }
        verifyOnlyFeedRequests(2);
        verifyNeverInstalls(observed);
    }

    void httpsFeedWithTrustedCertificate()
    {
        const QByteArray body = feed(item("1900"));
        // The TLS server sends these bytes as they are, so the status line, the length and the
        // blank line before the body are written by hand.
        m_trustedTls.setResponse("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                 "\r\nConnection: close\r\n\r\n" + body);
        // Set up before the updater so that its request sees the certificate. Declared first, it
        // is also destroyed last, after the updater.
        const TrustedCertificate trust(m_trustedTls.certificate());
        auto updater = makeUpdater(m_trustedTls.address() + kFeedPath);
        UpdaterSignals observed(updater.get());
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown, QList<QString>{"found 1900 manual"});
        QCOMPARE(observed.found.size(), 1);
    }

    void userChoices_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<int>("skipped");
        QTest::addColumn<int>("postponed");
        QTest::addColumn<QString>("opened");
        QTest::newRow("skip") << int(Choice::Skip) << QByteArray() << "User skipped update 1900" << 1 << 0 << "";
        QTest::newRow("remind me later")
            << int(Choice::Dismiss) << QByteArray() << "User dismissed update 1900" << 0 << 1 << "";
        // The link differs from the default made by item(), which shows that the address opened
        // comes from the feed.
        QTest::newRow("download") << int(Choice::Install) << QByteArray("https://kestrelio.example/get?v=1900")
                                  << "User chose to install update 1900" << 0 << 0
                                  << "https://kestrelio.example/get?v=1900";
        // The choice is still logged as an install, but an empty expected address means that
        // nothing may be opened.
        QTest::newRow("download with a plain HTTP link")
            << int(Choice::Install) << QByteArray("http://kestrelio.example/get")
            << "User chose to install update 1900" << 0 << 0 << "";
        QTest::newRow("download with a file link") << int(Choice::Install) << QByteArray("file:///etc/passwd")
                                                   << "User chose to install update 1900" << 0 << 0 << "";
        // QByteArray("") is needed for an empty link element; QByteArray() would bring back the
        // default link.
        QTest::newRow("download without a link")
            << int(Choice::Install) << QByteArray("") << "User chose to install update 1900" << 0 << 0 << "";
    }

    void userChoices()
    {
        QFETCH(int, choice);
        QFETCH(QByteArray, link);
        QFETCH(QString, logLine);
        QFETCH(int, skipped);
        QFETCH(int, postponed);
        QFETCH(QString, opened);
        m_server.setReply(feedReply(feed(item("1900", link))));
        m_script->answer = Choice(choice);
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("\\[Sparkle\\] " + QRegularExpression::escape(logLine) + "$"));
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown.size(), 1);
        // The entry in the script shows only that the question was put. Being able to check again
        // shows that the answer has been dealt with, so the counts below are final.
        QTRY_VERIFY(updater->canCheckForUpdates());
        QCOMPARE(observed.skipped.size(), skipped);
        QCOMPARE(observed.postponed.size(), postponed);
        if (skipped)
            QCOMPARE(observed.skipped.at(0).at(0).toString(), QStringLiteral("1900"));
        if (postponed)
            QCOMPARE(observed.postponed.at(0).at(0).toString(), QStringLiteral("1900"));
        // The empty case needs its own list, since a list made from QUrl("") would hold one empty
        // address.
        QCOMPARE(m_opener.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(opened)});
        verifyNeverInstalls(observed);
        verifyOnlyFeedRequests(1);
    }

    void skippedVersionStaysQuietOnScheduledChecks()
    {
        m_script->answer = Choice::Skip;
        {
            // The inner scope destroys the first updater as the end of a run would, so the skipped
            // version can reach the second one only through the settings.
            auto updater = makeUpdater(feedUrl());
            updater->checkForUpdates();
            QTRY_COMPARE(m_script->shown, QList<QString>{"found 1900 manual"});
        }
        // A scheduled check in a later run says nothing about the skipped version.
        QSettings().remove(AppcastUpdateChecker::LastCheckTimeKey);
        // With the last check time removed, a check is due as soon as automatic checks are turned
        // on.
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        updater->setAutomaticChecksEnabled(true);
        // The count runs from the start of the test: one request from the manual check and one
        // from the scheduled one.
        QVERIFY(m_server.waitForRequests(2));
        // A request that has arrived is not yet a finished check. Without this wait the silence
        // below would prove nothing.
        QTRY_VERIFY(updater->canCheckForUpdates());
        QCOMPARE(m_script->shown.size(), 1);
        QCOMPARE(observed.found.size(), 0);
        QCOMPARE(observed.available.size(), 0);

        // A manual check offers it again.
        m_script->answer = Choice::Dismiss;
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown.size(), 2);
        QCOMPARE(m_script->shown.last(), QStringLiteral("found 1900 manual"));
        QCOMPARE(observed.found.size(), 1);

        // A newer version than the skipped one is offered by a scheduled check.
        m_server.setReply(feedReply(feed(item("1901"))));
        QSettings().remove(AppcastUpdateChecker::LastCheckTimeKey);
        // Automatic checks are already on at this point. The test relies on the repeated call to
        // start the check that the removed time has made due.
        updater->setAutomaticChecksEnabled(true);
        QTRY_COMPARE(m_script->shown.size(), 3);
        QCOMPARE(m_script->shown.last(), QStringLiteral("found 1901 scheduled"));
        QCOMPARE(observed.found.size(), 2);
    }

    void manualCheckWithNothingNewerSaysUpToDate()
    {
        m_server.setReply(feedReply(feed(item("1875"))));
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown, QList<QString>{"up to date"});
        QTRY_VERIFY(updater->canCheckForUpdates());
        QCOMPARE(observed.found.size(), 0);
    }

    void automaticChecks_data()
    {
        QTest::addColumn<bool>("hasLastCheck");
        // Counted backwards from now, so a negative value puts the last check in the future. It is
        // ignored when hasLastCheck is false.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<bool>("checks");
        QTest::newRow("never checked") << false << qint64(0) << true;
        QTest::newRow("a day and an hour ago") << true << qint64(25 * 3600) << true;
        // The limit is inclusive: a full day is enough.
        QTest::newRow("exactly a day ago") << true << qint64(24 * 3600) << true;
        QTest::newRow("an hour ago") << true << qint64(3600) << false;
        // With the last check an hour ahead, less than a day has passed, so nothing is sent.
        QTest::newRow("a clock set back") << true << qint64(-3600) << false;
    }

    void automaticChecks()
    {
        QFETCH(bool, hasLastCheck);
        QFETCH(qint64, secondsAgo);
        QFETCH(bool, checks);
        if (hasLastCheck)
            setLastCheck(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo));
        m_script->answer = Choice::Dismiss;
        auto updater = makeUpdater(feedUrl());
        UpdaterSignals observed(updater.get());
        updater->setAutomaticChecksEnabled(true);
        if (checks) {
            QVERIFY(m_server.waitForRequests(1));
            QTRY_COMPARE(m_script->shown, QList<QString>{"found 1900 scheduled"});
            QCOMPARE(observed.found.size(), 1);
            const QDateTime last = QSettings().value(AppcastUpdateChecker::LastCheckTimeKey).toDateTime();
            // The stored time must be the new one. In the row with 25 hours the old value would be
            // 90000 seconds off, far beyond the 5 allowed for a slow run.
            QVERIFY(qAbs(last.secsTo(QDateTime::currentDateTimeUtc())) < 5);
        }
        // After a check the next one is a day away.
        QTest::qWait(500);
        // Covers both outcomes: no second request after a check that ran, and none at all where no
        // check was due.
        QCOMPARE(m_server.requests().size(), checks ? 1 : 0);
    }

    void automaticCheckWaitsForTheDayToPass()
    {
        // Places the last check 1.5 seconds short of a day ago, so the next is due in about 1.5
        // seconds. Nothing may arrive in the first 700 ms, and the request then has up to 4
        // seconds to come.
        setLastCheck(QDateTime::currentDateTimeUtc().addSecs(-24 * 3600).addMSecs(1500));
        auto updater = makeUpdater(feedUrl());
        updater->setAutomaticChecksEnabled(true);
        QTest::qWait(700);
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(m_server.waitForRequests(1, 4000));
    }

    void turningAutomaticChecksOffTakesEffectAtOnce()
    {
        auto updater = makeUpdater(feedUrl());
        // Both calls happen before control returns to the event loop, so a check that was merely
        // scheduled must be withdrawn by the second. Turning the setting on again then has to
        // schedule a new one.
        updater->setAutomaticChecksEnabled(true);
        updater->setAutomaticChecksEnabled(false);
        QTest::qWait(500);
        QCOMPARE(m_server.requests().size(), 0);
        updater->setAutomaticChecksEnabled(true);
        QVERIFY(m_server.waitForRequests(1));
    }

    void failures_data()
    {
        QTest::addColumn<int>("failure");
        QTest::newRow("404") << int(NotFound);
        QTest::newRow("time-out") << int(TimeOut);
        QTest::newRow("feed over 1 MiB") << int(Oversized);
        QTest::newRow("malformed XML") << int(Malformed);
        QTest::newRow("not an RSS feed") << int(NotRss);
        QTest::newRow("redirect to plain HTTP elsewhere") << int(RedirectToHttp);
        QTest::newRow("redirect from HTTPS to HTTP") << int(RedirectHttpsToHttp);
        QTest::newRow("untrusted certificate") << int(UntrustedCertificate);
    }

    void failures()
    {
        QFETCH(int, failure);
        // Filled for one row only. There the TLS connection has to succeed, so that the redirect
        // is what fails and not the certificate. It lasts until the test returns.
        std::optional<TrustedCertificate> trust;
        if (failure == RedirectHttpsToHttp)
            trust.emplace(m_trustedTls.certificate());
        const QString address = prepareFailure(Failure(failure));

        // A scheduled check that fails says nothing.
        auto updater = makeUpdater(address);
        // Shorter than the 1500 ms delay of the time-out row. It is set before automatic checks
        // start, so that it covers the first request as well.
        updater->checker()->setRequestTimeout(300ms);
        UpdaterSignals observed(updater.get());
        updater->setAutomaticChecksEnabled(true);
        // A silent failure leaves nothing in the script to wait for, so the end of the check is
        // taken from the signal: false, then true.
        QTRY_COMPARE(observed.canCheck.size(), 2);
        QCOMPARE(m_script->shown, QList<QString>());

        // A manual one shows the error, and still emits nothing.
        updater->setAutomaticChecksEnabled(false);
        // Scheduled checks are off by now, so the single entry that follows can come only from
        // this call.
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown.size(), 1);
        QVERIFY2(m_script->shown.at(0).startsWith(QStringLiteral("error: ")), qPrintable(m_script->shown.at(0)));
        QTRY_VERIFY(updater->canCheckForUpdates());
        QCOMPARE(observed.found.size(), 0);
        QCOMPARE(observed.available.size(), 0);
        verifyNeverInstalls(observed);
        for (const LoopbackHttpServer::Request& request : m_server.requests())
            QCOMPARE(request.path(), kFeedPath);
        // The feed addresses of these rows lie on the TLS servers, and the redirect points at
        // m_server. A request there would mean that the redirect had been followed.
        if (failure == RedirectHttpsToHttp || failure == UntrustedCertificate)
            QCOMPARE(m_server.requests().size(), 0);
    }

    void feedOfExactlyTheLimitIsRead()
    {
        QByteArray body = feed(item("1900"));
        // The 7 is the length of the empty comment at the end, so the total is exactly the limit.
        // Ending in a comment matters: if the last byte were dropped, the document would be
        // malformed, whereas lost trailing spaces would go unnoticed.
        body += QByteArray(AppcastUpdateChecker::FeedSizeLimit - body.size() - 7, ' ') + "<!---->";
        QCOMPARE(body.size(), AppcastUpdateChecker::FeedSizeLimit);
        m_server.setReply(feedReply(body));
        auto updater = makeUpdater(feedUrl());
        updater->checkForUpdates();
        QTRY_COMPARE(m_script->shown, QList<QString>{"found 1900 manual"});
    }

private:
    // Travels through the data table as an int and is cast back in failures().
    enum Failure { NotFound, TimeOut, Oversized, Malformed, NotRss, RedirectToHttp, RedirectHttpsToHttp, UntrustedCertificate };

    // Trusts the certificate for as long as it lives.
    struct TrustedCertificate
    {
        // The default TLS configuration is process-wide, so the old one is saved before it is
        // replaced and put back by the destructor, also when a failing comparison leaves the test
        // early.
        explicit TrustedCertificate(const QSslCertificate& certificate)
            : previous(QSslConfiguration::defaultConfiguration())
        {
            QSslConfiguration trusting = previous;
            trusting.addCaCertificate(certificate);
            QSslConfiguration::setDefaultConfiguration(trusting);
        }
        ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(previous); }

        QSslConfiguration previous;
    };

    QString feedUrl() const { return m_server.address() + kFeedPath; }

    // The updater takes ownership of the driver, while the script stays shared with the test,
    // which reads it even after the updater has been destroyed.
    std::unique_ptr<AppcastUpdater> makeUpdater(const QString& feed)
    {
        return std::make_unique<AppcastUpdater>(feed, std::make_unique<ScriptedUpdateUserDriver>(m_script));
    }

    static void setLastCheck(const QDateTime& time) { QSettings().setValue(AppcastUpdateChecker::LastCheckTimeKey, time); }

    // Prepares one server to fail and returns the address to check. Wherever possible the reply
    // still carries a newer version, so that a check which overlooked the failure would report an
    // update and be caught.
    QString prepareFailure(Failure failure)
    {
        const QByteArray newer = feed(item("1900"));
        switch (failure) {
        case NotFound: {
            LoopbackHttpServer::Reply reply = feedReply(newer);
            reply.status = 404;
            m_server.setReply(reply);
            break;
        }
        case TimeOut:
            // Five times the 300 ms limit that failures() sets.
            m_server.setReply(feedReply(newer, 1500));
            break;
        case Oversized:
            // Well formed and offering an update, but one byte too long.
            m_server.setReply(feedReply(newer + "<!--" + QByteArray(AppcastUpdateChecker::FeedSizeLimit - newer.size() - 6, 'x') + "-->"));
            break;
        case Malformed:
            // Cuts off the closing rss tag (6 bytes) and the last 6 bytes of the closing channel
            // tag. The item before the cut is complete, so the version could already have been
            // read when the error appears.
            m_server.setReply(feedReply(feed(item("1900")).chopped(12)));
            break;
        case NotRss:
            // Well-formed XML with a version in it, but with a root element that is not rss.
            m_server.setReply(feedReply("<feed><entry><version>1900</version></entry></feed>"));
            break;
        case RedirectToHttp: {
            LoopbackHttpServer::Reply reply;
            reply.status = 302;
            reply.headers = {{"Location", "http://updates.invalid/latest/linux/appcast.xml"}};
            m_server.setReply(reply);
            break;
        }
        case RedirectHttpsToHttp:
            // Sends the client to the working feed on m_server, where an update waits, so
            // following the redirect would succeed visibly.
            m_trustedTls.setResponse("HTTP/1.1 302 Found\r\nLocation: " + feedUrl().toLatin1() +
                                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            return m_trustedTls.address() + kFeedPath;
        case UntrustedCertificate:
            // A correct reply in every other respect, which leaves the certificate as the sole
            // reason to fail.
            m_untrustedTls.setResponse("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(newer.size()) +
                                       "\r\nConnection: close\r\n\r\n" + newer);
            return m_untrustedTls.address() + kFeedPath;
        }
        return feedUrl();
    }

    // A failing comparison returns from this helper only. The test is marked as failed, but its
    // caller runs on.
    void verifyOnlyFeedRequests(int count)
    {
        const QList<LoopbackHttpServer::Request> requests = m_server.requests();
        QCOMPARE(requests.size(), count);
        for (const LoopbackHttpServer::Request& request : requests) {
            QCOMPARE(request.method, QByteArray("GET"));
            QCOMPARE(request.path(), kFeedPath);
        }
    }

    static void verifyNeverInstalls(const UpdaterSignals& observed)
    {
        QCOMPARE(observed.installing.size(), 0);
        QCOMPARE(observed.readyOnQuit.size(), 0);
    }

    LoopbackHttpServer m_server;
    // Both TLS servers sign their own certificates. What sets them apart is that the tests install
    // the certificate of m_trustedTls through TrustedCertificate and never that of this one.
    SelfSignedTlsServer m_untrustedTls;
    SelfSignedTlsServer m_trustedTls;
    UrlOpener m_opener;
    // Replaced before each test. A driver built earlier keeps the script it was given.
    std::shared_ptr<ScriptedUpdateUserDriver::Script> m_script;
};

int main(int argc, char* argv[])
{
    // Declared first, so the folder is removed after the test object and the application are gone.
    QTemporaryDir config;
    if (!config.isValid())
        qFatal("Cannot make a temporary configuration folder");
    // Must come before the first QSettings is created, otherwise the tests would read and change
    // the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QGuiApplication app(argc, argv);
    // The default QSettings constructor derives its file from these two names, so they are set
    // before a test uses it.
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    TstAppcastUpdater test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appcastupdater.moc"
