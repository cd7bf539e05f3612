/*
 * Runs a CountlyAnalyticsService against an HTTP server on the loopback interface and judges it by
 * the requests that arrive, its signals, the stored setting and the log. The tests make a service
 * through the two helpers at the end of the class, or directly where they need another key,
 * address or salt, and then read the form fields and the JSON inside them. Server and captured log
 * are shared by the tests and emptied before each one, while a service lives within a single test.
 * The intervals matter: a short one lets a batch leave during the test, 60 seconds keeps the timer
 * out of it.
 */
#include "analyticsevents.h"
#include "countlyanalyticsservice.h"
#include "loopbackhttpserver.h"
#include "privatefoldersmain.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <QThread>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr char kAppKey[] = "0123456789abcdef0123456789abcdef01234567";

// Guards s_log, because Qt calls the message handler on whichever thread logs, and one test
// records from four worker threads.
QMutex s_logMutex;
QStringList s_log;

// Counts the captured lines that contain the text as a case-sensitive substring. A line counts
// once however often the text occurs in it.
int logCount(const QString& text)
{
    const QMutexLocker locker(&s_logMutex);
    return int(s_log.filter(text).size());
}

// Parses one form field as JSON. A missing or malformed field gives a null document and so ends as
// an empty object, which makes the caller's comparison fail instead of crashing.
QJsonValue jsonField(const LoopbackHttpServer::Request& request, const QString& key)
{
    const QJsonDocument document = QJsonDocument::fromJson(request.formValue(key).toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

// Keeps the requests in the order the server lists them. Presence decides, not content, so a field
// with an empty value is found as well.
QList<LoopbackHttpServer::Request> withField(const QList<LoopbackHttpServer::Request>& requests, const QString& key)
{
    QList<LoopbackHttpServer::Request> found;
    for (const auto& request : requests) {
        if (request.form().hasQueryItem(key))
            found.append(request);
    }
    return found;
}

// One request can carry several events as a JSON array. Joining the arrays of all requests lets a
// test count events without depending on how they were split into batches.
QJsonArray allEvents(const QList<LoopbackHttpServer::Request>& requests)
{
    QJsonArray events;
    for (const auto& request : withField(requests, QStringLiteral("events"))) {
        for (const QJsonValue& event : jsonField(request, QStringLiteral("events")).toArray())
            events.append(event);
    }
    return events;
}

// Matches the whole key and keeps the order, so for one view the opening event comes at index 0
// and the closing event at index 1.
QJsonArray eventsNamed(const QList<LoopbackHttpServer::Request>& requests, const QString& key)
{
    QJsonArray named;
    for (const QJsonValue& event : allEvents(requests)) {
        if (event[QStringLiteral("key")] == key)
            named.append(event);
    }
    return named;
}

}

class TstCountlyAnalyticsService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // The handler must be a plain function pointer, so the lambda cannot capture anything;
        // that is why the log and its mutex live at file scope.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& line) {
            const QMutexLocker locker(&s_logMutex);
            s_log.append(line);
        });
    }

    // QtTest calls this before each test function and again before each data row, so a stored
    // choice or an earlier request cannot leak into the next case.
    void init()
    {
        QSettings().clear();
        m_server.clearRequests();
        m_server.setReply({});
        // Locked only after the calls above: the handler takes the same non-recursive mutex, so a
        // message logged by one of them while it was held here would deadlock.
        const QMutexLocker locker(&s_logMutex);
        s_log.clear();
    }

    void freshInstallationStartsEnabledWithoutWriting()
    {
        auto service = newService(60s);
        QVERIFY(service->isEnabled());
        QSignalSpy changed(service.get(), &AnalyticsService::enabledChanged);
        // The service already reports itself enabled, yet this call is what starts the client. The
        // flag does not change, so there is no signal, but the start shows as one line in the log.
        service->enable();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(logCount("Countly SDK initialized"), 1);
        // The default is not written back, so a missing key still means that no choice has been
        // stored.
        QVERIFY(!QSettings().contains("analytics/enabled"));
    }

    void storedChoiceIsRead_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }

    void storedChoiceIsRead()
    {
        QFETCH(bool, stored);
        QSettings().setValue("analytics/enabled", stored);
        // Constructing the service only reads the choice. Even a stored "on" starts no client
        // until enable() is called, hence the zero below.
        QCOMPARE(newService(60s)->isEnabled(), stored);
        QCOMPARE(logCount("Countly SDK initialized"), 0);
    }

    void enableTwiceStartsOnce()
    {
        QSettings().setValue("analytics/enabled", false);
        auto service = newService(60s);
        QSignalSpy changed(service.get(), &AnalyticsService::enabledChanged);
        service->enable();
        // The first call changes off to on, which gives the one signal and the one start; this
        // second call must add neither.
        service->enable();
        QCOMPARE(changed.count(), 1);
        QVERIFY(service->isEnabled());
        QCOMPARE(logCount("Countly SDK initialized"), 1);
        QCOMPARE(QSettings().value("analytics/enabled").toBool(), true);
    }

    void disableWhenDisabledDoesNothing()
    {
        QSettings().setValue("analytics/enabled", false);
        auto service = newService(100ms);
        QSignalSpy changed(service.get(), &AnalyticsService::enabledChanged);
        service->disable();
        QCOMPARE(changed.count(), 0);
        // Destroyed before the count is read, so that a connection made during destruction would
        // be noticed too.
        service.reset();
        QCOMPARE(m_server.connectionCount(), 0);
    }

    void disableThenEnableBeginsNothing()
    {
        auto service = newService(150ms);
        QSignalSpy changed(service.get(), &AnalyticsService::enabledChanged);
        service->enable();
        service->startSession();
        // The first session has to arrive before opting out, otherwise the final count of one
        // could not tell it from a session begun by the second enable().
        QVERIFY(m_server.waitForRequests(1));
        service->disable();
        QCOMPARE(QSettings().value("analytics/enabled").toBool(), false);
        service->enable();
        // Longer than two intervals of 150 ms, so a second begin_session would have had time to
        // arrive.
        QTest::qWait(400);
        // The two changes are off and on again. The enable() at the start adds none, because a new
        // installation is already enabled.
        QCOMPARE(changed.count(), 2);
        QCOMPARE(logCount("Countly SDK initialized"), 1);
        QCOMPARE(withField(m_server.requests(), "begin_session").size(), 1);
    }

    // Nothing recorded before the client starts is kept for later: the terms may still be pending then.
    void beforeTheFirstStartNothingIsKept()
    {
        // The service counts as enabled from the start here, but enable() has not been called, and
        // that call is the dividing line for what is recorded.
        auto service = newService(150ms);
        service->openView(QStringLiteral("Settings"));
        service->closeView(QStringLiteral("Settings"));
        service->recordCrash(QStringLiteral("boom"), QString(), true);
        service->startSession();
        service->recordEvent(AnalyticsEvents::AppLaunched);
        service->setUserProperty(AnalyticsEvents::PropOs, QStringLiteral("debian"));
        QTest::qWait(300);
        QCOMPARE(m_server.connectionCount(), 0);

        // The wait before this call shows that nothing was sent; the one after it shows that
        // nothing had been held back and that starting the client makes no connection by itself.
        service->enable();
        QTest::qWait(300);
        QCOMPARE(m_server.connectionCount(), 0);

        service->recordEvent(AnalyticsEvents::CaptureStarted);
        service->setUserProperty(AnalyticsEvents::PropOs, QStringLiteral("debian"));
        // One request brings the event, the other the user details. Had the earlier AppLaunched
        // been queued, the event count below would be 2.
        QVERIFY(m_server.waitForRequests(2));
        QTest::qWait(300);
        const auto requests = m_server.requests();
        QCOMPARE(allEvents(requests).size(), 1);
        QCOMPARE(allEvents(requests).at(0)["key"], "capture_started");
        QCOMPARE(jsonField(withField(requests, "user_details").value(0), "user_details")["custom"]["os"], "debian");
    }

    void segmentationBecomesSortedTexts()
    {
        // Values of several types go in and texts come out: true becomes "true", 3 becomes "3" and
        // 1.25 becomes "1.25". A list has no text form in QVariant and becomes an empty text, but
        // its key stays.
        auto service = startedService(150ms);
        service->recordEvent(QStringLiteral("mixed"), {{"text", "x"}, {"flag", true}, {"number", 3},
                                                       {"ratio", 1.25}, {"list", QVariantList{1, 2}}});
        service->recordEvent(QStringLiteral("bare"), {});
        QVERIFY(m_server.waitForRequests(1));
        const QJsonArray events = allEvents(m_server.requests());
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0]["count"], 1);
        QCOMPARE(events[0]["segmentation"].toObject(),
                 (QJsonObject{{"flag", "true"}, {"list", ""}, {"number", "3"}, {"ratio", "1.25"}, {"text", "x"}}));
        // Checked on the raw text because QJsonObject sorts its keys when parsing, so the
        // comparison above would pass for any order sent.
        QVERIFY(m_server.requests()[0].formValue("events").contains(
            R"("segmentation":{"flag":"true","list":"","number":"3","ratio":"1.25","text":"x"})"));
        QCOMPARE(events[1]["key"], "bare");
        QCOMPARE(events[1]["count"], 1);
        // With no segmentation the member is left out altogether rather than sent as an empty
        // object.
        QVERIFY(!events[1].toObject().contains("segmentation"));
    }

    void requestsOfOneRun()
    {
        // Follows one run from the beginning of the session to its end and checks both the fields
        // common to all requests and the content of each kind.
        auto service = startedService(200ms);
        service->startSession();
        service->setUserProperty(AnalyticsEvents::PropAppVersion, QStringLiteral("1.3.3"));
        service->openView(QStringLiteral("Editor"));
        service->closeView(QStringLiteral("Editor"));
        service->recordCrash(QStringLiteral("ASSERT failure"), QStringLiteral("File: main.cpp:3\nFunction: main"), true);
        service->recordEvent(AnalyticsEvents::CaptureStarted, {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeRegion}});
        service->endSession();
        QVERIFY(m_server.waitForRequests(5));
        // Lets late requests arrive, so that the last entry in the list really is the last one
        // sent.
        QTest::qWait(300);
        const auto requests = m_server.requests();
        for (const auto& request : requests) {
            QCOMPARE(request.method, "POST");
            QCOMPARE(request.header("Content-Type"), "application/x-www-form-urlencoded");
            QCOMPARE(request.formValue("device_id"), "machine-1");
            QCOMPARE(request.formValue("app_key"), kAppKey);
        }
        // Together with the check for end_session below, this fixes the order: the session begins
        // before anything else leaves and ends after all of it, the batched events included.
        QCOMPARE(requests.first().formValue("begin_session"), "1");
        // The test runs on a QCoreApplication, which has no screens, and the resolution is
        // expected as 0x0 rather than left out.
        QCOMPARE(jsonField(requests.first(), "metrics").toObject(),
                 (QJsonObject{{"_os", QSysInfo::productType()}, {"_os_version", QSysInfo::productVersion()},
                              {"_device", QSysInfo::prettyProductName()}, {"_resolution", "0x0"},
                              {"_app_version", "1.3.3"}}));
        QCOMPARE(requests.last().formValue("end_session"), "1");
        QCOMPARE(jsonField(withField(requests, "user_details").value(0), "user_details").toObject(),
                 (QJsonObject{{"custom", QJsonObject{{"app_version", "1.3.3"}}}}));

        // A view gives two events under the same key: opening it is marked by visit = 1, closing
        // it by a duration.
        const QJsonArray views = eventsNamed(requests, "[CLY]_view");
        QCOMPARE(views.size(), 2);
        QCOMPARE(views[0]["segmentation"]["name"], "Editor");
        QCOMPARE(views[0]["segmentation"]["visit"], 1);
        QCOMPARE(views[1]["segmentation"]["name"], "Editor");
        QVERIFY(views[1].toObject().contains("dur"));
        QCOMPARE(eventsNamed(requests, "capture_started").at(0)["segmentation"]["mode"], "region");

        const auto crashes = withField(requests, "crash");
        QCOMPARE(crashes.size(), 1);
        const QJsonObject crash = jsonField(crashes[0], "crash").toObject();
        QCOMPARE(crash["_os"], QSysInfo::productType());
        QCOMPARE(crash["_app_version"], "1.3.3");
        // The reason and the details are joined by a line break, while _name holds the reason
        // alone. The third argument of recordCrash() says whether the crash was fatal, so true
        // arrives as _nonfatal = false.
        QCOMPARE(crash["_error"], "ASSERT failure\nFile: main.cpp:3\nFunction: main");
        QCOMPARE(crash["_name"], "ASSERT failure");
        QCOMPARE(crash["_nonfatal"], false);
    }

    void eventsLeaveAtTheIntervalAndAtTheEnd()
    {
        // Two things send the queue: the interval, which puts both events into a single request
        // here, and the destruction of the service.
        auto batched = startedService(300ms);
        batched->recordEvent(QStringLiteral("one"));
        batched->recordEvent(QStringLiteral("two"));
        QVERIFY(m_server.waitForRequests(1));
        QCOMPARE(m_server.requests().size(), 1);
        QCOMPARE(allEvents(m_server.requests()).size(), 2);
        // Destroyed before the requests are cleared, so that whatever it sends on its way out
        // cannot count in the second half.
        batched.reset();

        m_server.clearRequests();
        auto ending = startedService(60s);
        ending->recordEvent(QStringLiteral("last"));
        QTest::qWait(200);
        QCOMPARE(m_server.requests().size(), 0);
        ending.reset();
        // Read straight after reset() without waiting, so the destructor has to deliver the queued
        // event before it returns.
        QCOMPARE(eventsNamed(m_server.requests(), "last").size(), 1);
    }

    void nothingLeavesAfterDisable()
    {
        auto service = startedService(400ms);
        service->startSession();
        // Waits for begin_session to arrive, since it would otherwise be able to fall after the
        // opt-out mark.
        QVERIFY(m_server.waitForRequests(1));
        // These wait for the interval; a crash report would leave at once.
        service->recordEvent(AnalyticsEvents::DocumentSaved, {{AnalyticsEvents::KeyAnnotationCount, 2}});
        service->setUserProperty(AnalyticsEvents::PropScreenCount, QStringLiteral("1"));
        // Taken before disable(), not after, so that a request sent by disable() itself, such as a
        // final batch or an end_session, would break the test as well.
        const qint64 optOut = m_server.elapsedMs();
        service->disable();
        service->recordEvent(AnalyticsEvents::AppLaunched);
        service->recordCrash(QStringLiteral("late"), QString(), false);
        service->endSession();
        // Covers two further intervals of 400 ms; the destruction that follows is the last chance
        // for a queued event to leave.
        QTest::qWait(1000);
        service.reset();
        QCOMPARE(m_server.requestsSince(optOut).size(), 0);
        // The event queued before the opt-out is discarded, not merely delayed: it never shows up
        // in any request.
        QCOMPARE(allEvents(m_server.requests()).size(), 0);
    }

    void pathsAreRedacted()
    {
        auto service = startedService(150ms);
        // The path holds a space in "Capture 1.kescapture" and must still go as a whole, up to the
        // colon, leaving "Failed to save <path>: Permission denied". The next two records cover a
        // file URL, whose scheme goes too, and a path starting with a tilde in a crash report.
        service->recordEvent(AnalyticsEvents::ErrorOccurred,
                             {{AnalyticsEvents::KeyType, AnalyticsEvents::ValSaveFailed},
                              {AnalyticsEvents::KeyMessage,
                               "Failed to save /home/alice/Pictures/kestrelio/Capture 1.kescapture: Permission denied"}});
        service->recordEvent(AnalyticsEvents::DocumentLoadFailed,
                             {{AnalyticsEvents::KeyMessage, "Cannot open file:///home/alice/a.kescapture"}});
        service->recordCrash(QStringLiteral("Cannot read ~/notes/x.txt"), QString(), false);
        QVERIFY(QTest::qWaitFor([&] { return withField(m_server.requests(), "crash").size() == 1
                                                 && allEvents(m_server.requests()).size() == 2; }, 5000));
        // Searches the complete decoded bodies, so a name left in a field that is not compared
        // below would be found too.
        const QString bodies = [&] {
            QString all;
            for (const auto& request : m_server.requests())
                all += QString::fromUtf8(QByteArray::fromPercentEncoding(request.body));
            return all;
        }();
        QVERIFY(!bodies.contains("alice"));
        QVERIFY(!bodies.contains("notes"));
        QCOMPARE(eventsNamed(m_server.requests(), "error_occurred").at(0)["segmentation"]["message"],
                 "Failed to save <path>: Permission denied");
        QCOMPARE(eventsNamed(m_server.requests(), "document_load_failed").at(0)["segmentation"]["message"],
                 "Cannot open <path>");
        QCOMPARE(jsonField(withField(m_server.requests(), "crash")[0], "crash")["_error"], "Cannot read <path>");
    }

    void recordsFromWorkerThreads()
    {
        auto service = startedService(100ms);
        QList<QThread*> threads;
        for (int t = 0; t < 4; ++t) {
            // The lambda refers to the local service, so the threads must be joined before this
            // function returns normally.
            threads.append(QThread::create([&service] {
                for (int i = 0; i < 50; ++i) {
                    service->recordEvent(QStringLiteral("worker"), {{"i", i}});
                    service->recordCrash(QStringLiteral("non-fatal %1").arg(i), QString(), false);
                }
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            // Deleting a QThread that is still running aborts the program, hence the wait before
            // the delete.
            QVERIFY(thread->wait(10000));
            delete thread;
        }
        // Four threads with 50 rounds each make 200 events and 200 crashes; a lost or doubled
        // record misses the exact count. qWaitFor keeps processing events meanwhile, as the server
        // lives on this thread.
        QVERIFY(QTest::qWaitFor([&] { return withField(m_server.requests(), "crash").size() == 200
                                                 && eventsNamed(m_server.requests(), "worker").size() == 200; },
                                10000));
    }

    void withoutServerNothingIsSent_data()
    {
        QTest::addColumn<QString>("applicationKey");
        QTest::addColumn<QString>("serverAddress");
        QTest::newRow("no configuration") << QString() << QString();
        QTest::newRow("no server") << QString(kAppKey) << QString();
        QTest::newRow("no application key") << QString() << QString("loopback");
        // Key and address are both present here; the row is refused because unencrypted HTTP goes
        // to a host other than the loopback one.
        QTest::newRow("plain http to another host") << QString(kAppKey) << QString("http://analytics.example.com");
    }

    void withoutServerNothingIsSent()
    {
        QFETCH(QString, applicationKey);
        QFETCH(QString, serverAddress);
        // Put in here so that the row without a key points at a server that would really answer;
        // only the missing key keeps it silent.
        if (serverAddress == "loopback")
            serverAddress = m_server.address();
        auto service = std::make_unique<CountlyAnalyticsService>(applicationKey, serverAddress, QString(),
                                                                 QStringLiteral("machine-1"), nullptr, 100ms, 1s);
        QVERIFY(!service->isConfigured());
        service->enable();
        // isEnabled() tells the user's choice, not whether anything can be sent, so it stays true
        // without a usable configuration.
        QVERIFY(service->isEnabled());
        service->startSession();
        service->recordEvent(AnalyticsEvents::AppLaunched);
        service->setUserProperty(AnalyticsEvents::PropOs, QStringLiteral("debian"));
        service->openView(QStringLiteral("Editor"));
        service->recordCrash(QStringLiteral("boom"), QString(), true);
        QTest::qWait(300);
        service->endSession();
        service.reset();
        QCOMPARE(logCount("Countly SDK initialized"), 0);
        QCOMPARE(m_server.connectionCount(), 0);
    }

    void checksumWithSalt()
    {
        auto service = std::make_unique<CountlyAnalyticsService>(kAppKey, m_server.address(), QStringLiteral("pepper"),
                                                                 QStringLiteral("machine-1"), nullptr, 100ms, 1s);
        service->enable();
        service->startSession();
        QVERIFY(m_server.waitForRequests(1));
        const QString body = QString::fromUtf8(m_server.requests()[0].body);
        // The checksum is the last field. It is taken over the body exactly as sent, still
        // percent-encoded, up to but without this separator, with the salt appended.
        const qsizetype at = body.lastIndexOf(QStringLiteral("&checksum256="));
        QVERIFY(at > 0);
        // 13 is the length of "&checksum256=", so the rest of the body is the digest alone.
        QCOMPARE(body.mid(at + 13), CountlyAnalyticsService::sha256Hex(body.left(at) + QStringLiteral("pepper")));
        // The comparison above uses sha256Hex() on the expected side, so the function itself is
        // checked against the well-known digest of "abc", in lower-case hex.
        QCOMPARE(CountlyAnalyticsService::sha256Hex(QStringLiteral("abc")),
                 "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    }

private:
    // Leaves the service as constructed: the caller decides whether and when enable() is called.
    std::unique_ptr<CountlyAnalyticsService> newService(std::chrono::milliseconds interval)
    {
        return std::make_unique<CountlyAnalyticsService>(kAppKey, m_server.address(), QString(),
                                                         QStringLiteral("machine-1"), nullptr, interval, 1s);
    }

    // Starts the client but no session, so the first request of a test that only records events
    // carries those events and no begin_session.
    std::unique_ptr<CountlyAnalyticsService> startedService(std::chrono::milliseconds interval)
    {
        auto service = newService(interval);
        service->enable();
        return service;
    }

    // Listens for the whole run. The services are locals of the tests and are gone before it is
    // destroyed.
    LoopbackHttpServer m_server;
};

KESTRELIO_PRIVATE_FOLDERS_MAIN(QCoreApplication, TstCountlyAnalyticsService)
#include "tst_countlyanalyticsservice.moc"
