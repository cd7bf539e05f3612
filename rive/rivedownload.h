#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of an http or https URL on the thread's event loop, with bounds: redirects are followed unless they go
// from https to http; it fails when the transfer stalls for the stall time-out, when it has not ended by its
// deadline (counted from the start, redirects included), and as soon as it announces or has received more than its
// limit. The reply keeps at most a read buffer of bytes not taken yet, so a download holds little past its limit.
class RiveDownload : public QObject
{
    Q_OBJECT

public:
    static constexpr int StallTimeoutMs = 5000;
    static constexpr qint64 ReadBufferBytes = 256 * 1024;

    RiveDownload(QNetworkAccessManager *manager, const QUrl &url, qint64 maxBytes, int deadlineMs,
                 QObject *parent = nullptr);
    ~RiveDownload() override;

    QUrl url() const { return m_url; }
    bool isFinished() const { return m_finished; }
    // Once finished: the bytes (none after a failure) and the reason of a failure (empty after a success).
    QByteArray takeBytes() { return std::exchange(m_bytes, {}); }
    QString error() const { return m_error; }
    // Ends it at once as failed for that reason, unless it has ended.
    void fail(const QString &reason);

    static QString tooLargeError(qint64 maxBytes);

signals:
    // Emitted once; the download may be deleted from a slot of it.
    void finished();

private:
    void take();
    void end();
    // The reply's failure, with its cause where Qt names none.
    QString replyError() const;
    void finish(const QString &error);

    const QUrl m_url;
    const qint64 m_maxBytes;
    QNetworkReply *m_reply;
    QTimer m_deadline;
    QByteArray m_bytes;
    QString m_error;
    bool m_finished = false;
};
