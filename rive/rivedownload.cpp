/*
 * Collects the reply of one GET in memory and ends through finish(), whatever the cause. take()
 * moves arriving bytes into the buffer, end() handles the reply's own completion, and fail()
 * serves the deadline, the size checks and outside callers. Once m_finished is set the reply is
 * given up, so take() and end() test it before they touch m_reply.
 */
#include "rivedownload.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

RiveDownload::RiveDownload(QNetworkAccessManager *manager, const QUrl &url, qint64 maxBytes, int deadlineMs,
                           QObject *parent)
    : QObject(parent)
    , m_url(url)
    , m_maxBytes(maxBytes)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(StallTimeoutMs);
    m_reply = manager->get(request);
    m_reply->setParent(this);
    // Qt stops reading from the connection while this much is waiting to be taken.
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        // A missing length header converts to 0 and passes here; the count in take() then enforces
        // the limit.
        if (m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > m_maxBytes)
            fail(tooLargeError(m_maxBytes));
    });
    connect(m_reply, &QIODevice::readyRead, this, &RiveDownload::take);
    connect(m_reply, &QNetworkReply::finished, this, &RiveDownload::end);
    m_deadline.setSingleShot(true);
    // The deadline is shown in seconds with its fraction: 1500 ms reads "1.5 s".
    connect(&m_deadline, &QTimer::timeout, this,
            [this, deadlineMs] { fail(QStringLiteral("not finished within %1 s").arg(deadlineMs / 1000.0)); });
    m_deadline.start(deadlineMs);
}

RiveDownload::~RiveDownload()
{
    if (m_reply) {
        // abort() emits finished, which would call end() on an object being destroyed, so the
        // signals are cut first. After finish() there is no reply left to stop.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void RiveDownload::fail(const QString &reason)
{
    if (!m_finished)
        finish(reason);
}

QString RiveDownload::tooLargeError(qint64 maxBytes)
{
    // Whole MiB, rounded down: 10485760 bytes read "10 MiB".
    return QStringLiteral("larger than %1 MiB").arg(maxBytes / (1024 * 1024));
}

void RiveDownload::take()
{
    if (m_finished)
        return;
    const QByteArray chunk = m_reply->readAll();
    // Tested before appending, so m_bytes never grows past the limit; a body of exactly the limit
    // passes.
    if (m_bytes.size() + chunk.size() > m_maxBytes) {
        fail(tooLargeError(m_maxBytes));
        return;
    }
    m_bytes += chunk;
}

void RiveDownload::end()
{
    if (m_finished)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        finish(replyError());
        return;
    }
    // The reply can end with bytes still unread, and these count against the limit too.
    take();
    if (!m_finished)
        finish({});
}

QString RiveDownload::replyError() const
{
    // Qt stops a reply that inflates past its safety ratio with a reason that names no cause.
    const QString error = m_reply->errorString();
    if (m_reply->error() == QNetworkReply::UnknownContentError && error.endsWith(QLatin1String(": ")))
        return error + QStringLiteral("the reply inflates to far more than it sends, as a compression bomb does");
    return error;
}

void RiveDownload::finish(const QString &error)
{
    // Set before the signal goes out, so a fail() called from a slot does nothing.
    m_finished = true;
    m_deadline.stop();
    m_error = error;
    if (!error.isEmpty())
        m_bytes.clear();
    // The reply may be the sender of the signal being handled: it goes later, or with its manager.
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    // Without a new parent, a slot that deletes this download would delete the reply with it,
    // possibly inside the reply's own signal.
    reply->setParent(reply->manager());
    reply->deleteLater();
    emit finished();
}
