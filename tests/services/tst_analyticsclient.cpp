/*
 * Runs an AnalyticsClient against a local HTTP server and checks the form requests that arrive
 * there. The tests build a client through one of two helpers, call its recording methods, wait
 * until the server has seen enough requests, and then decode the form fields and their JSON. The
 * server is shared by the tests and reset before each one, so a request count refers to the
 * current test. Update intervals are chosen per test: short ones let the periodic sending happen,
 * while 60 seconds rules it out.
 */
#include "analyticsclient.h"
#include "analyticshttptransport.h"
#include "loopbackhttpserver.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Decodes a form field that holds JSON. Text that does not parse, or a missing field, comes back
// as an empty object, so a comparison with the expected content fails instead of crashing.
QJsonValue jsonField(const LoopbackHttpServer::Request& request, const QString& key)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.formValue(key).toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Selects by the presence of the field, whatever its value, and keeps the order of arrival.
QList<LoopbackHttpServer::Request> withField(const QList<LoopbackHttpServer::Request>& requests, const QString& key)
{
    QList<LoopbackHttpServer::Request> found;
    for (const auto& request : requests) {
        if (request.form().hasQueryItem(key))
            found.append(request);
    }
    return found;
}

// Joins the event batches of several requests into one array, so that a test can count events
// without depending on how the client split them.
QJsonArray allEvents(const QList<LoopbackHttpServer::Request>& requests)
{
    QJsonArray events;
    for (const auto& request : withField(requests, QStringLiteral("events"))) {
        for (const QJsonValue& event : jsonField(request, QStringLiteral("events")).toArray())
            events.append(event);
    }
    return events;
}

// Serves both as the hash function handed to the client and as the way checksumWithSalt computes
// the expected value. The result is lowercase hex.
QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

}

class TstAnalyticsClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_server.listen()); }

    void init()
    {
        // The server outlives a single test, so both its record and a reply set by an earlier
        // test, such as the 500 one, have to be reset here.
        m_server.clearRequests();
        m_server.setReply({});
    }

    void everyRequestCarriesIdentityAndTime()
    {
        auto client = startedClient(200ms);
        // Taken before the first recording call, and the upper limit after the last request
        // arrived, so the two enclose the valid timestamps.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        client->beginSession();
        client->recordEvent(QStringLiteral("app_launched"), 1);
        client->setCustomUserDetails({{QStringLiteral("os"), QStringLiteral("debian")}});
        client->endSession();
        // Session start, event batch, user details and session end make four requests.
        QVERIFY(m_server.waitForRequests(4));
        const QDateTime now = QDateTime::currentDateTime();
        for (const auto& request : m_server.requests()) {
            QCOMPARE(request.method, "POST");
            QCOMPARE(request.path(), "/i");
            QCOMPARE(request.header("Content-Type"), "application/x-www-form-urlencoded");
            QCOMPARE(request.formValue("app_key"), "0123456789abcdef0123456789abcdef01234567");
            QCOMPARE(request.formValue("device_id"), "machine-1");
            const qint64 timestamp = request.formValue("timestamp").toLongLong();
            QVERIFY(timestamp >= before && timestamp <= now.toMSecsSinceEpoch());
            // Qt gives the offset in seconds and the field carries minutes: UTC+2 is 7200 / 60 =
            // 120.
            QCOMPARE(request.formValue("tz").toInt(), now.offsetFromUtc() / 60);
            QVERIFY(request.formValue("hour").toInt() >= 0 && request.formValue("hour").toInt() < 24);
            QVERIFY(request.formValue("dow").toInt() >= 0 && request.formValue("dow").toInt() < 7);
            // No salt was set on this client, so no checksum may be added; checksumWithSalt covers
            // the other case.
            QVERIFY(!request.form().hasQueryItem("checksum256"));
        }
    }

    void sessionRequests()
    {
        auto client = startedClient(200ms);
        // Both calls are doubled to show that beginning a running session, or ending one that is
        // over, sends nothing further.
        client->beginSession();
        client->beginSession();
        client->endSession();
        client->endSession();
        QVERIFY(m_server.waitForRequests(2));
        // Waits longer than one 200 ms interval, so that a surplus third request would have
        // arrived before the count is checked.
        QTest::qWait(300);
        const auto requests = m_server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].formValue("begin_session"), "1");
        QCOMPARE(jsonField(requests[0], "metrics").toObject(),
                 (QJsonObject{{"_os", "Debian"}, {"_os_version", "12"}, {"_device", "Debian GNU/Linux 12"},
                              {"_resolution", "0x0"}, {"_app_version", "1.3.3"}}));
        QCOMPARE(requests[1].formValue("end_session"), "1");
        // The session ends right after it began, which rounds to zero whole seconds.
        QCOMPARE(requests[1].formValue("session_duration"), "0");
    }

    void runningSessionReportsItsDuration()
    {
        auto client = startedClient(1000ms);
        client->beginSession();
        // The one-second interval makes the first periodic update report a duration of 1. The wait
        // ends as soon as a single update is there, before a second one can join it.
        QVERIFY(QTest::qWaitFor([&] { return withField(m_server.requests(), "session_duration").size() == 1; }, 4000));
        const auto update = withField(m_server.requests(), "session_duration").first();
        QCOMPARE(update.formValue("session_duration"), "1");
        QVERIFY(!update.form().hasQueryItem("end_session"));
        QVERIFY(!update.form().hasQueryItem("begin_session"));
    }

    void eventsAreBatchedAtTheInterval()
    {
        auto client = startedClient(400ms);
        QElapsedTimer clock;
        clock.start();
        client->recordEvent(QStringLiteral("first"), 1);
        // The segmentation is given with b before a; the comparison below is between JSON objects,
        // where the order of keys does not matter.
        client->recordEvent(QStringLiteral("second"), {{"b", "2"}, {"a", "1"}}, 3);
        client->recordEvent(QStringLiteral("third"), 1);
        QVERIFY(m_server.waitForRequests(1));
        // The limit lies 50 ms under the interval because a timer may fire slightly early. A
        // client that sent its events at once would fail here.
        QVERIFY(clock.elapsed() >= 350);
        // Gives a second request time to show up, yet stays well under the next interval, so one
        // request proves that the three events travelled together.
        QTest::qWait(100);
        const auto requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        const QJsonArray events = jsonField(requests[0], "events").toArray();
        QCOMPARE(events.size(), 3);
        QCOMPARE(events[0]["key"], "first");
        QCOMPARE(events[0]["count"], 1);
        // An event recorded without segmentation leaves the key out instead of sending an empty
        // object.
        QVERIFY(!events[0].toObject().contains("segmentation"));
        QCOMPARE(events[1]["key"], "second");
        QCOMPARE(events[1]["count"], 3);
        QCOMPARE(events[1]["segmentation"].toObject(), (QJsonObject{{"a", "1"}, {"b", "2"}}));
        QCOMPARE(events[2]["key"], "third");
        for (const QJsonValue& event : events)
            QVERIFY(event["timestamp"].toInteger() > 0);
    }

    void stopSendsWhatIsQueued_data()
    {
        QTest::addColumn<bool>("sendOnStop");
        QTest::newRow("immediate request on stop") << true;
        QTest::newRow("without") << false;
    }

    void stopSendsWhatIsQueued()
    {
        QFETCH(bool, sendOnStop);
        // With a 60 second interval the periodic sending cannot run during the test, so what
        // arrives must have been sent by stop().
        auto client = configuredClient(60s);
        if (sendOnStop)
            client->enableImmediateRequestOnStop();
        client->start(kAppKey, m_server.address(), 443, true);
        client->recordEvent(QStringLiteral("app_launched"), 1);
        client->stop();
        // Read without waiting: in the row with the immediate request, stop() has to deliver the
        // event before it returns.
        QCOMPARE(allEvents(m_server.requests()).size(), sendOnStop ? 1 : 0);
        // What remains queued may differ between the two rows, so the later count is compared with
        // this one and not with a fixed number.
        const int queued = client->queuedEventCount();
        client->recordEvent(QStringLiteral("after_stop"), 1);
        QCOMPARE(client->queuedEventCount(), queued);
    }

    void viewsOpenAndClose()
    {
        auto client = startedClient(200ms);
        client->openView(QStringLiteral("Editor"), {});
        // Keeps the view open long enough for a measurable duration. It is reported in seconds,
        // and the check for 0.04 leaves 10 ms of tolerance.
        QTest::qWait(50);
        client->closeViewWithName(QStringLiteral("Editor"));
        // This view was not opened, so closing it must add no event; the count of two below
        // depends on that.
        client->closeViewWithName(QStringLiteral("Settings"));
        QVERIFY(m_server.waitForRequests(1));
        const QJsonArray events = allEvents(m_server.requests());
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0]["key"], "[CLY]_view");
        // Opening a view carries the visit mark; the closing event has the same key but carries
        // the duration instead.
        QCOMPARE(events[0]["segmentation"].toObject(),
                 (QJsonObject{{"name", "Editor"}, {"segment", "Debian"}, {"visit", 1}}));
        QCOMPARE(events[1]["key"], "[CLY]_view");
        QCOMPARE(events[1]["segmentation"].toObject(), (QJsonObject{{"name", "Editor"}, {"segment", "Debian"}}));
        QVERIFY(events[1]["dur"].toDouble() >= 0.04);
    }

    void crashReports_data()
    {
        QTest::addColumn<QString>("stackTrace");
        QTest::addColumn<bool>("fatal");
        QTest::addColumn<QString>("error");
        // The expected error is the message, a newline and the stack trace. Without a trace it is
        // the message alone, with no newline left at the end.
        QTest::newRow("fatal with a location") << "File: main.cpp:12\nFunction: run" << true
                                               << "out of memory\nFile: main.cpp:12\nFunction: run";
        QTest::newRow("without a stack trace") << QString() << false << "out of memory";
    }

    void crashReports()
    {
        QFETCH(QString, stackTrace);
        QFETCH(bool, fatal);
        QFETCH(QString, error);
        auto client = startedClient(200ms);
        // The details already hold an _error with the bare message. The client must replace it
        // with the combined text and add _name and _nonfatal, the latter being the opposite of the
        // fatal argument.
        client->recordException(QStringLiteral("out of memory"), stackTrace, fatal,
                                {{"_os", "Debian"}, {"_app_version", "1.3.3"}, {"_error", "out of memory"}}, {});
        QVERIFY(m_server.waitForRequests(1));
        const auto crashes = withField(m_server.requests(), "crash");
        QCOMPARE(crashes.size(), 1);
        QCOMPARE(jsonField(crashes[0], "crash").toObject(),
                 (QJsonObject{{"_os", "Debian"}, {"_app_version", "1.3.3"}, {"_error", error},
                              {"_name", "out of memory"}, {"_nonfatal", !fatal}}));
    }

    void userDetails()
    {
        auto client = startedClient(200ms);
        client->setCustomUserDetails({{"screens", "1920x1080@1x"}, {"app_version", "1.3.3"}});
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(jsonField(m_server.requests()[0], "user_details").toObject(),
                 (QJsonObject{{"custom", QJsonObject{{"app_version", "1.3.3"}, {"screens", "1920x1080@1x"}}}}));
    }

    void valuesAreFormEncoded()
    {
        auto client = startedClient(200ms);
        // These characters have a meaning of their own in a form body. A raw ampersand, for
        // instance, would end the field early and leave JSON that does not parse.
        client->setCustomUserDetails({{"note", "a+b & c=d%"}});
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(jsonField(m_server.requests()[0], "user_details")["custom"]["note"], "a+b & c=d%");
    }

    void checksumWithSalt()
    {
        // Starts from the unstarted client so that the salt and the hash function are in place
        // before start().
        auto client = configuredClient(200ms);
        client->setSalt(QStringLiteral("pepper"));
        client->setSha256(sha256);
        client->start(kAppKey, m_server.address(), 443, true);
        client->recordEvent(QStringLiteral("app_launched"), 1);
        QVERIFY(m_server.waitForRequests(1));
        const QString body = QString::fromUtf8(m_server.requests()[0].body);
        const qsizetype at = body.lastIndexOf(QStringLiteral("&checksum256="));
        QVERIFY(at > 0);
        // The 13 skips the length of "&checksum256=". Since mid() runs to the end of the body,
        // this also requires the checksum to be the last field. The hash covers the body before
        // it, still encoded, followed by the salt.
        QCOMPARE(body.mid(at + 13), sha256(body.left(at) + QStringLiteral("pepper")));
    }

    void failedRequestsStayQueuedWithinTheBound()
    {
        m_server.setReply({500, {}, {}, 0});
        auto client = configuredClient(300ms);
        // Twenty updates numbered 0 to 19 against a bound of 5 leave 15 to 19 in the queue.
        client->setMaxQueuedRequests(5);
        client->start(kAppKey, m_server.address(), 443, true);
        for (int i = 0; i < 20; ++i)
            client->setCustomUserDetails({{"n", QString::number(i)}});
        // Three failed attempts show that a failure neither removes a request nor lets the next
        // one overtake it.
        QVERIFY(m_server.waitForRequests(3));
        QCOMPARE(client->queuedRequestCount(), 5);
        // The one that failed first is retried first; the oldest beyond the bound are gone.
        for (const auto& request : m_server.requests())
            QCOMPARE(jsonField(request, "user_details")["custom"]["n"], "15");

        m_server.setReply({});
        // Forgets the failed attempts at 15, which would otherwise appear in the list of sent
        // numbers more than once.
        m_server.clearRequests();
        QVERIFY(QTest::qWaitFor([&] { return client->queuedRequestCount() == 0; }, 5000));
        QStringList sent;
        for (const auto& request : m_server.requests())
            sent.append(jsonField(request, "user_details")["custom"]["n"].toString());
        QCOMPARE(sent, (QStringList{"15", "16", "17", "18", "19"}));
    }

    void suspendDropsQueueAndSendsNothing()
    {
        // An interval longer than the test, so no periodic flush can send what was queued before the suspend.
        auto client = startedClient(60s);
        client->beginSession();
        // The session start has to arrive before the suspend, otherwise it could be dropped with
        // the queue. It is the single request expected until the client resumes.
        QVERIFY(m_server.waitForRequests(1));
        client->recordEvent(QStringLiteral("before"), 1);
        client->setCustomUserDetails({{"a", "1"}});
        client->suspend();
        client->recordEvent(QStringLiteral("while_suspended"), 1);
        client->endSession();
        QTest::qWait(500);
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(client->queuedRequestCount(), 0);

        client->resume();
        client->recordEvent(QStringLiteral("after"), 1);
        // The interval is too long to wait for, so stopping is what sends the event;
        // startedClient() has enabled the request on stop.
        client->stop();
        QVERIFY(m_server.waitForRequests(2));
        const QJsonArray events = allEvents(m_server.requests());
        // Neither the event queued before the suspend nor the one recorded during it may come back
        // after resuming.
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0]["key"], "after");
    }

    void recordsFromManyThreads()
    {
        auto client = startedClient(100ms);
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The index is captured by value because the loop changes it while the thread runs.
            // The client can be captured by reference since the threads are joined before it goes
            // out of scope.
            threads.append(QThread::create([&client, t] {
                for (int i = 0; i < 150; ++i)
                    client->recordEvent(QStringLiteral("e%1").arg(t), {{"i", QString::number(i)}}, 1);
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // A QThread must have finished before it is deleted; destroying a running one ends the
            // program.
            QVERIFY(thread->wait(5000));
            delete thread;
        }
        // Four threads with 150 events each make 600, counted over however many batches they
        // arrive in. An event lost or doubled by a race keeps the count from settling there.
        QVERIFY(QTest::qWaitFor([&] { return allEvents(m_server.requests()).size() == 600; }, 5000));
    }

    // Each row leaves out one of the two required values and supplies the other, so a refusal can
    // be traced to the missing one.
    void startNeedsKeyAndHost_data()
    {
        QTest::addColumn<QString>("appKey");
        QTest::addColumn<bool>("withHost");
        QTest::newRow("no host") << QString(kAppKey) << false;
        QTest::newRow("no application key") << QString() << true;
    }

    void startNeedsKeyAndHost()
    {
        QFETCH(QString, appKey);
        QFETCH(bool, withHost);
        AnalyticsClient client;
        QSignalSpy started(&client, &AnalyticsClient::started);
        client.start(appKey, withHost ? m_server.address() : QString(), 443, true);
        QVERIFY(!client.isStarted());
        QCOMPARE(started.count(), 0);
    }

    void startsOnce()
    {
        auto client = configuredClient(200ms);
        // The spy is connected before the first start() so that it catches that signal; the second
        // call must not add another.
        QSignalSpy started(client.get(), &AnalyticsClient::started);
        client->start(kAppKey, m_server.address(), 443, true);
        client->start(kAppKey, m_server.address(), 443, true);
        QCOMPARE(started.count(), 1);
    }

private:
    // everyRequestCarriesIdentityAndTime compares with this key written out again, so the two have
    // to change together.
    static constexpr char kAppKey[] = "0123456789abcdef0123456789abcdef01234567";

    // Returns a client that is set up but not started, for tests that add settings which must
    // precede start(). Manual session control keeps session requests the test did not ask for out
    // of its counts.
    std::unique_ptr<AnalyticsClient> configuredClient(std::chrono::milliseconds interval)
    {
        auto client = std::make_unique<AnalyticsClient>();
        client->setDeviceId(QStringLiteral("machine-1"), false);
        client->enableManualSessionControl();
        client->setMetrics(QStringLiteral("Debian"), QStringLiteral("12"), QStringLiteral("Debian GNU/Linux 12"),
                           QStringLiteral("0x0"), QString(), QStringLiteral("1.3.3"));
        client->alwaysUsePost(true);
        client->setUpdateInterval(interval);
        client->setHttpClient(AnalyticsHttpTransport(m_server.address(), 2s));
        return client;
    }

    // For tests that need no further setup. It also enables the request on stop, so a test about
    // stopping without one has to use configuredClient().
    std::unique_ptr<AnalyticsClient> startedClient(std::chrono::milliseconds interval)
    {
        auto client = configuredClient(interval);
        client->enableImmediateRequestOnStop();
        client->start(kAppKey, m_server.address(), 443, true);
        return client;
    }

    LoopbackHttpServer m_server;
};

// Creates a QCoreApplication, which the waits and timers need, without requiring a display.
QTEST_GUILESS_MAIN(TstAnalyticsClient)
#include "tst_analyticsclient.moc"
