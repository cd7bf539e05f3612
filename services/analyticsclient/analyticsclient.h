#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWaitCondition>

#include <chrono>
#include <deque>
#include <functional>

class QThread;

// A client of the analytics server's write API. Sessions, events, user details, views and crash
// reports become form-encoded requests for "/i" in a bounded in-memory queue, which a thread of
// the client's own sends through the HTTP function, every update interval and once more at stop();
// the start and end of a session and crash reports wake it at once. Every call may come from any
// thread.
class AnalyticsClient : public QObject
{
    Q_OBJECT

public:
    struct HttpResult
    {
        bool success = false;
        QJsonValue data;
    };
    // Sends one request: whether to post, the path ("/i") and the encoded form data.
    using HttpFunction = std::function<HttpResult(bool post, const QString& path, const QString& data)>;
    // Returns the SHA-256 digest of the text's UTF-8 bytes as 64 lowercase hexadecimal characters.
    using Sha256Function = std::function<QString(const QString& text)>;
    using Segmentation = QMap<QString, QString>;

    static constexpr int DefaultMaxQueuedRequests = 1000;
    // Queued events are packed into one request once this many wait.
    static constexpr int EventBatchSize = 100;
    static constexpr std::chrono::milliseconds DefaultUpdateInterval{30000};
    static constexpr std::chrono::milliseconds DefaultRequestTimeout{10000};
    static inline const QString RequestPath = QStringLiteral("/i");
    static inline const QString ViewEventKey = QStringLiteral("[CLY]_view");

    explicit AnalyticsClient(QObject* parent = nullptr);
    ~AnalyticsClient() override;

    // The id goes with every request sent from then on; it is meant to be set before start().
    void setDeviceId(const QString& id, bool sameUser);
    void enableManualSessionControl();
    void setSha256(Sha256Function sha256);
    // With a salt, every request carries "checksum256", the digest of its data followed by the salt.
    void setSalt(const QString& salt);
    // Without one, start() sends through an AnalyticsHttpTransport to the host.
    void setHttpClient(HttpFunction http);
    void setMetrics(const QString& os, const QString& osVersion, const QString& device,
                    const QString& resolution, const QString& carrier, const QString& appVersion);
    void alwaysUsePost(bool post);
    void setUpdateInterval(std::chrono::milliseconds interval);
    void enableImmediateRequestOnStop();
    // The oldest requests are dropped beyond this many.
    void setMaxQueuedRequests(int count);

    // Starts sending; a second call, or one without an application key or a host, does nothing.
    // The port is used when the host names none and it is not its scheme's default.
    void start(const QString& appKey, const QString& host, int port, bool startThread);
    // Stops the thread, after one last flush when enableImmediateRequestOnStop() was called.
    // Nothing is queued after it.
    void stop();
    bool isStarted() const;

    void beginSession();
    void endSession();

    void recordEvent(const QString& key, int count);
    void recordEvent(const QString& key, const Segmentation& segmentation, int count);
    void setCustomUserDetails(const Segmentation& details);
    void openView(const QString& name, const Segmentation& segmentation);
    void closeViewWithName(const QString& name);
    void recordException(const QString& title, const QString& stackTrace, bool fatal,
                         const Segmentation& crashMetrics, const Segmentation& segmentation);

    // Drops every queued event and request and ends the session without a request; until
    // resume() nothing is queued and nothing is sent.
    void suspend();
    void resume();

    // Packs the waiting events into a request and sends the queue in order on the calling
    // thread, stopping at the first failure; the failed request stays first in the queue.
    void flush();

    int queuedRequestCount() const;
    int queuedEventCount() const;

signals:
    void started();

private:
    void runUpdates();
    bool acceptsRecords() const;
    void queueEvent(QJsonObject event);
    void queueRequest(const QString& body);
    void packEvents();
    void queueSessionDuration();
    void wakeUpdates();
    QString requestData(const QString& body) const;

    static QString encodeParameters(const QList<std::pair<QString, QString>>& parameters);
    static QList<std::pair<QString, QString>> timeParameters();
    static QJsonObject newEvent(const QString& key, int count);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QMutex m_sendMutex;
    QThread* m_thread = nullptr;

    QString m_appKey;
    QString m_deviceId;
    QString m_salt;
    QJsonObject m_metrics;
    Sha256Function m_sha256;
    HttpFunction m_http;
    std::chrono::milliseconds m_updateInterval = DefaultUpdateInterval;
    int m_maxQueuedRequests = DefaultMaxQueuedRequests;
    bool m_alwaysPost = false;
    bool m_manualSessions = false;
    bool m_sendOnStop = false;
    bool m_started = false;
    bool m_stopRequested = false;
    // Set by a wake that came while the sending thread was not waiting, so it is not lost.
    bool m_wakeRequested = false;
    bool m_stopped = false;
    bool m_suspended = false;
    bool m_dropReported = false;
    quint64 m_generation = 0;

    QJsonArray m_events;
    std::deque<QString> m_requests;
    bool m_sessionActive = false;
    QElapsedTimer m_sinceDurationReport;
    QHash<QString, qint64> m_viewStarts;
};
