/*
 * Turns analytics records into percent-encoded request strings and sends them in order over HTTP.
 * Events gather in m_events until packEvents() makes one request of them; sessions, user details
 * and crashes pack the waiting events first and then queue their own request, which keeps the
 * order of recording. flush() takes requests from the front of m_requests, either on the thread
 * that start() creates or on a caller's. m_mutex guards the queues and settings and is not
 * recursive: the private queue helpers expect it held, while wakeUpdates(), flush() and the public
 * calls take it themselves.
 */
#include "analyticsclient.h"

#include "analyticshttptransport.h"
#include "logger.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QThread>
#include <QUrl>

namespace {

const QString kCategory = QStringLiteral("Analytics");
// Longer request data goes as a body even without alwaysUsePost().
constexpr qsizetype kLongestGetData = 2000;

QString compactJson(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString compactJson(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonObject toJson(const AnalyticsClient::Segmentation& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Adds the port only if the host names none and it differs from the scheme's default. An https
// host with port 443 or 0 comes back unchanged; with 8443 it gains ":8443".
QString hostWithPort(const QString& host, int port)
{
    QUrl url(host, QUrl::TolerantMode);
    const int schemeDefault = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 || port <= 0 || port == schemeDefault)
        return host;
    url.setPort(port);
    return url.toString(QUrl::StripTrailingSlash);
}

}

AnalyticsClient::AnalyticsClient(QObject* parent)
    : QObject(parent)
{
}

// The sending thread uses this object, so it has to be finished before the members go away.
AnalyticsClient::~AnalyticsClient()
{
    stop();
}

// The second argument has no effect. Queued requests hold no id, because requestData() adds it at
// sending, so those already waiting go out under the new id too.
void AnalyticsClient::setDeviceId(const QString& id, bool /*sameUser*/)
{
    const QMutexLocker locker(&m_mutex);
    m_deviceId = id;
}

// Only start() reads this flag, so it has to be set before that call to hold back the automatic
// session.
void AnalyticsClient::enableManualSessionControl()
{
    const QMutexLocker locker(&m_mutex);
    m_manualSessions = true;
}

void AnalyticsClient::setSha256(Sha256Function sha256)
{
    const QMutexLocker locker(&m_mutex);
    m_sha256 = std::move(sha256);
}

void AnalyticsClient::setSalt(const QString& salt)
{
    const QMutexLocker locker(&m_mutex);
    m_salt = salt;
}

// flush() works on a copy of the function, so a request already under way finishes with the
// previous one.
void AnalyticsClient::setHttpClient(HttpFunction http)
{
    const QMutexLocker locker(&m_mutex);
    m_http = std::move(http);
}

void AnalyticsClient::setMetrics(const QString& os, const QString& osVersion, const QString& device,
                                 const QString& resolution, const QString& carrier, const QString& appVersion)
{
    const std::pair<QString, QString> metrics[] = {
        {QStringLiteral("_os"), os},
        {QStringLiteral("_os_version"), osVersion},
        {QStringLiteral("_device"), device},
        {QStringLiteral("_resolution"), resolution},
        {QStringLiteral("_carrier"), carrier},
        {QStringLiteral("_app_version"), appVersion},
    };
    const QMutexLocker locker(&m_mutex);
    // Each call replaces the whole set, and empty values are left out. The server gets the set
    // with the next begin_session; "_os" also serves as the segment of views.
    m_metrics = {};
    for (const auto& [key, value] : metrics) {
        if (!value.isEmpty())
            m_metrics.insert(key, value);
    }
}

void AnalyticsClient::alwaysUsePost(bool post)
{
    const QMutexLocker locker(&m_mutex);
    m_alwaysPost = post;
}

void AnalyticsClient::setUpdateInterval(std::chrono::milliseconds interval)
{
    // The sending thread reads the interval when it begins a wait, so a wait in progress keeps its
    // old deadline.
    const QMutexLocker locker(&m_mutex);
    m_updateInterval = interval;
}

void AnalyticsClient::enableImmediateRequestOnStop()
{
    const QMutexLocker locker(&m_mutex);
    m_sendOnStop = true;
}

void AnalyticsClient::setMaxQueuedRequests(int count)
{
    const QMutexLocker locker(&m_mutex);
    // At least one place is kept; with a limit of 0, queueRequest() would drop each request it had
    // just added.
    m_maxQueuedRequests = qMax(1, count);
}

void AnalyticsClient::start(const QString& appKey, const QString& host, int port, bool startThread)
{
    bool manualSessions = false;
    {
        const QMutexLocker locker(&m_mutex);
        // A stopped client cannot be started again.
        if (m_started || m_stopped)
            return;
        // m_started stays false here, so a later call with both values can still succeed.
        if (appKey.isEmpty() || host.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("No analytics server or application key; nothing is sent"));
            return;
        }
        m_appKey = appKey;
        if (!m_http)
            m_http = AnalyticsHttpTransport(hostWithPort(host, port), DefaultRequestTimeout);
        m_started = true;
        // Without the thread, requests leave only through flush() calls, including the one stop()
        // may make.
        if (startThread) {
            m_thread = QThread::create([this] { runUpdates(); });
            m_thread->setObjectName(QStringLiteral("AnalyticsClient"));
            m_thread->start();
        }
        manualSessions = m_manualSessions;
    }
    // beginSession() locks m_mutex itself, so it has to come after the block above has released
    // it.
    if (!manualSessions)
        beginSession();
    // Emitted with no lock held, so a directly connected slot may call back into the client.
    emit started();
}

void AnalyticsClient::stop()
{
    QThread* thread = nullptr;
    {
        const QMutexLocker locker(&m_mutex);
        if (m_stopped)
            return;
        m_stopped = true;
        m_stopRequested = true;
        // Taking the pointer under the lock leaves a single owner to join and delete the thread.
        thread = std::exchange(m_thread, nullptr);
        m_wake.wakeAll();
    }
    if (thread) {
        // The wait is made without m_mutex, which runUpdates() needs in order to see the stop and
        // return. It has no time limit, so a request in progress delays the caller until its HTTP
        // function returns.
        thread->wait();
        delete thread;
    } else if (isStarted() && m_sendOnStop) {
        flush();
    }
}

bool AnalyticsClient::isStarted() const
{
    const QMutexLocker locker(&m_mutex);
    return m_started;
}

void AnalyticsClient::beginSession()
{
    {
        const QMutexLocker locker(&m_mutex);
        if (!acceptsRecords() || m_sessionActive)
            return;
        // Events recorded before the session go into an earlier request than its start.
        packEvents();
        auto parameters = timeParameters();
        parameters.append({QStringLiteral("begin_session"), QStringLiteral("1")});
        parameters.append({QStringLiteral("metrics"), compactJson(m_metrics)});
        queueRequest(encodeParameters(parameters));
        m_sessionActive = true;
        m_sinceDurationReport.start();
    }
    wakeUpdates();
}

void AnalyticsClient::endSession()
{
    {
        const QMutexLocker locker(&m_mutex);
        if (!acceptsRecords() || !m_sessionActive)
            return;
        packEvents();
        auto parameters = timeParameters();
        parameters.append({QStringLiteral("end_session"), QStringLiteral("1")});
        // Whole seconds since the last duration report, not since the session began;
        // queueSessionDuration() has already reported the earlier part.
        parameters.append({QStringLiteral("session_duration"),
                           QString::number(m_sinceDurationReport.elapsed() / 1000)});
        queueRequest(encodeParameters(parameters));
        m_sessionActive = false;
    }
    wakeUpdates();
}

void AnalyticsClient::recordEvent(const QString& key, int count)
{
    recordEvent(key, {}, count);
}

void AnalyticsClient::recordEvent(const QString& key, const Segmentation& segmentation, int count)
{
    // Built before locking, so the timestamp is not delayed by waiting for the mutex.
    QJsonObject event = newEvent(key, count);
    if (!segmentation.isEmpty())
        event.insert(QStringLiteral("segmentation"), toJson(segmentation));
    const QMutexLocker locker(&m_mutex);
    queueEvent(std::move(event));
}

void AnalyticsClient::setCustomUserDetails(const Segmentation& details)
{
    const QJsonObject userDetails{{QStringLiteral("custom"), toJson(details)}};
    auto parameters = timeParameters();
    parameters.append({QStringLiteral("user_details"), compactJson(userDetails)});
    const QMutexLocker locker(&m_mutex);
    if (!acceptsRecords())
        return;
    packEvents();
    queueRequest(encodeParameters(parameters));
}

void AnalyticsClient::openView(const QString& name, const Segmentation& segmentation)
{
    QJsonObject event = newEvent(ViewEventKey, 1);
    const QMutexLocker locker(&m_mutex);
    if (!acceptsRecords())
        return;
    QJsonObject viewSegmentation = toJson(segmentation);
    // Inserted after the caller's segmentation, so these three keys replace entries of the same
    // name.
    viewSegmentation.insert(QStringLiteral("name"), name);
    viewSegmentation.insert(QStringLiteral("segment"), m_metrics.value(QStringLiteral("_os")));
    viewSegmentation.insert(QStringLiteral("visit"), 1);
    event.insert(QStringLiteral("segmentation"), viewSegmentation);
    // The event's own timestamp is kept as the start for closeViewWithName(). Opening the same
    // name again overwrites it.
    m_viewStarts.insert(name, event.value(QStringLiteral("timestamp")).toInteger());
    queueEvent(std::move(event));
}

void AnalyticsClient::closeViewWithName(const QString& name)
{
    QJsonObject event = newEvent(ViewEventKey, 1);
    const QMutexLocker locker(&m_mutex);
    // A view that was never opened, was already closed or was forgotten by suspend() records
    // nothing.
    if (!acceptsRecords() || !m_viewStarts.contains(name))
        return;
    const qint64 openedAt = m_viewStarts.take(name);
    const qint64 closedAt = event.value(QStringLiteral("timestamp")).toInteger();
    // Milliseconds become fractional seconds: 2500 ms between opening and closing gives 2.5.
    event.insert(QStringLiteral("dur"), double(closedAt - openedAt) / 1000.0);
    event.insert(QStringLiteral("segmentation"),
                 QJsonObject{{QStringLiteral("name"), name},
                             {QStringLiteral("segment"), m_metrics.value(QStringLiteral("_os"))}});
    queueEvent(std::move(event));
}

void AnalyticsClient::recordException(const QString& title, const QString& stackTrace, bool fatal,
                                      const Segmentation& crashMetrics, const Segmentation& segmentation)
{
    // The caller's metrics form the base of the report; "_error", "_name" and "_nonfatal" are then
    // set over them.
    QJsonObject crash = toJson(crashMetrics);
    // The error text is the reported error followed by where it happened.
    const QString error = crashMetrics.value(QStringLiteral("_error"), title);
    crash.insert(QStringLiteral("_error"), stackTrace.isEmpty() ? error : error + u'\n' + stackTrace);
    crash.insert(QStringLiteral("_name"), title);
    crash.insert(QStringLiteral("_nonfatal"), !fatal);
    if (!segmentation.isEmpty())
        crash.insert(QStringLiteral("_custom"), toJson(segmentation));
    auto parameters = timeParameters();
    parameters.append({QStringLiteral("crash"), compactJson(crash)});
    {
        const QMutexLocker locker(&m_mutex);
        if (!acceptsRecords())
            return;
        packEvents();
        queueRequest(encodeParameters(parameters));
    }
    wakeUpdates();
}

void AnalyticsClient::suspend()
{
    const QMutexLocker locker(&m_mutex);
    m_suspended = true;
    // Tells a flush() whose request is still out that the queue it took it from is gone, so it
    // does not remove a request queued since.
    ++m_generation;
    m_events = {};
    m_requests.clear();
    m_sessionActive = false;
    m_viewStarts.clear();
}

// The session ended by suspend() is not restored; beginSession() has to be called for a new one.
void AnalyticsClient::resume()
{
    const QMutexLocker locker(&m_mutex);
    m_suspended = false;
}

void AnalyticsClient::flush()
{
    // Held for the whole run, so two threads cannot send the same front request. It is always
    // taken before m_mutex.
    const QMutexLocker sending(&m_sendMutex);
    for (;;) {
        QString data;
        quint64 generation = 0;
        HttpFunction http;
        bool post = false;
        {
            const QMutexLocker locker(&m_mutex);
            // Repeated on every pass, so events recorded during a request still go out in this
            // run. Before start() the events are packed but stay queued.
            packEvents();
            if (!m_started || m_suspended || m_requests.empty() || !m_http)
                return;
            data = requestData(m_requests.front());
            generation = m_generation;
            http = m_http;
            post = m_alwaysPost || data.size() > kLongestGetData;
        }
        // Runs without m_mutex, so recording is not held up by the network.
        const HttpResult result = http(post, RequestPath, data);
        const QMutexLocker locker(&m_mutex);
        if (!result.success)
            return;
        m_dropReported = false;
        // A suspend() while the request was out has emptied the queue already.
        if (generation == m_generation && !m_requests.empty())
            m_requests.pop_front();
    }
}

int AnalyticsClient::queuedRequestCount() const
{
    const QMutexLocker locker(&m_mutex);
    return int(m_requests.size());
}

int AnalyticsClient::queuedEventCount() const
{
    const QMutexLocker locker(&m_mutex);
    return int(m_events.size());
}

void AnalyticsClient::runUpdates()
{
    for (;;) {
        bool timedOut = false;
        bool stopping = false;
        {
            const QMutexLocker locker(&m_mutex);
            // The flags are checked first because a wake sent before the wait begins would not end
            // it.
            if (!m_stopRequested && !m_wakeRequested)
                timedOut = !m_wake.wait(&m_mutex, QDeadlineTimer(m_updateInterval));
            m_wakeRequested = false;
            stopping = m_stopRequested;
            if (stopping && !m_sendOnStop)
                return;
            // Only a full interval without a wake reports the session's duration; a wake for a new
            // request just sends the queue.
            if (timedOut && !stopping)
                queueSessionDuration();
        }
        flush();
        // A stop still gets the flush above, but only one.
        if (stopping)
            return;
    }
}

// Does not ask for m_started, so records made before start() are queued and wait for it.
bool AnalyticsClient::acceptsRecords() const
{
    return !m_suspended && !m_stopped;
}

void AnalyticsClient::queueEvent(QJsonObject event)
{
    if (!acceptsRecords())
        return;
    m_events.append(event);
    if (m_events.size() >= EventBatchSize)
        packEvents();
}

void AnalyticsClient::queueRequest(const QString& body)
{
    m_requests.push_back(body);
    if (int(m_requests.size()) <= m_maxQueuedRequests)
        return;
    m_requests.pop_front();
    // Once until the server takes a request again.
    if (!std::exchange(m_dropReported, true))
        KLOG_WARN(kCategory, QStringLiteral("Analytics queue full; dropping the oldest requests"));
}

// Leaves out the acceptsRecords() check, so the last flush at stop still packs the waiting events.
// The request's time is that of packing; each event keeps its own timestamp.
void AnalyticsClient::packEvents()
{
    if (m_events.isEmpty())
        return;
    auto parameters = timeParameters();
    parameters.append({QStringLiteral("events"), compactJson(m_events)});
    m_events = {};
    queueRequest(encodeParameters(parameters));
}

void AnalyticsClient::queueSessionDuration()
{
    if (!m_sessionActive || !acceptsRecords())
        return;
    const qint64 seconds = m_sinceDurationReport.elapsed() / 1000;
    // The clock keeps running here, so a fraction of a second counts towards the next report.
    if (seconds < 1)
        return;
    auto parameters = timeParameters();
    parameters.append({QStringLiteral("session_duration"), QString::number(seconds)});
    queueRequest(encodeParameters(parameters));
    m_sinceDurationReport.start();
}

// Takes m_mutex, so callers must have released it.
void AnalyticsClient::wakeUpdates()
{
    const QMutexLocker locker(&m_mutex);
    m_wakeRequested = true;
    m_wake.wakeAll();
}

QString AnalyticsClient::requestData(const QString& body) const
{
    QString data = encodeParameters({{QStringLiteral("app_key"), m_appKey},
                                     {QStringLiteral("device_id"), m_deviceId}})
        + u'&' + body;
    // The digest covers the data exactly as built so far plus the salt, which is not itself sent.
    // It runs under m_mutex, so the function must not call back into the client.
    if (!m_salt.isEmpty() && m_sha256)
        data += QStringLiteral("&checksum256=") + m_sha256(data + m_salt);
    return data;
}

// Only values are percent-encoded, so "a&b" becomes "a%26b" and cannot split a pair. Keys are
// written as they are and must need no encoding.
QString AnalyticsClient::encodeParameters(const QList<std::pair<QString, QString>>& parameters)
{
    QStringList pairs;
    pairs.reserve(parameters.size());
    for (const auto& [key, value] : parameters)
        pairs.append(key + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return pairs.join(u'&');
}

// All four values come from one reading of the local clock. Qt numbers Sunday 7, which the
// remainder turns into 0, and the offset is in minutes: two hours east of UTC is 7200 s, sent as
// 120.
QList<std::pair<QString, QString>> AnalyticsClient::timeParameters()
{
    const QDateTime now = QDateTime::currentDateTime();
    return {
        {QStringLiteral("timestamp"), QString::number(now.toMSecsSinceEpoch())},
        {QStringLiteral("hour"), QString::number(now.time().hour())},
        {QStringLiteral("dow"), QString::number(now.date().dayOfWeek() % 7)},
        {QStringLiteral("tz"), QString::number(now.offsetFromUtc() / 60)},
    };
}

QJsonObject AnalyticsClient::newEvent(const QString& key, int count)
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("count"), count},
        {QStringLiteral("timestamp"), QDateTime::currentMSecsSinceEpoch()},
    };
}
