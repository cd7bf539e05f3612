/*
 * Serves web files from a local folder and refreshes them in the background. For each URL the
 * folder holds a small JSON entry, named by the URL's digest, that points to a content file named
 * by the digests of the URL and the body. fetch() reads the entry, starts a download if one is due
 * and returns what is stored; onFinished() then writes the content file, the entry and only then
 * removes the old content. Two sets in memory, which start empty in each run, keep a URL from
 * being downloaded twice at once and a stored copy from being checked again.
 */
#include "remotefilecache.h"

#include "boundedreplybody.h"
#include "logger.h"
#include "networkaccessrules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("RemoteFileCache");

QString sha1Hex(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

QString urlDigest(const QUrl& url)
{
    return sha1Hex(url.toEncoded(QUrl::FullyEncoded));
}

// Takes the lower-case extension of the path's last segment: "photo.PNG" gives "png" and
// "a.tar.gz" gives "gz". A missing, empty, long or unusual extension becomes "bin", so the result
// can go into a file name as it is.
QString suffixFor(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return QStringLiteral("bin");
    const QString suffix = name.mid(dot + 1).toLower();
    if (suffix.isEmpty() || suffix.size() > 8)
        return QStringLiteral("bin");
    for (const QChar c : suffix) {
        if (!c.isLetterOrNumber())
            return QStringLiteral("bin");
    }
    return suffix;
}

// The URL's digest keeps equal bodies of different URLs in separate files. The body's digest gives
// changed content a new name, so the old file stays whole until the entry points to the new one.
QString contentFileName(const QUrl& url, const QByteArray& body)
{
    return urlDigest(url) + u'-' + sha1Hex(body) + u'.' + suffixFor(url);
}

bool isLowerHex(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

// Only a name this cache makes for the URL counts: an entry file must never point elsewhere.
bool isContentFileNameOf(const QString& name, const QUrl& url)
{
    const QString prefix = urlDigest(url) + u'-';
    const QString suffix = u'.' + suffixFor(url);
    // The exact length leaves 40 characters for the body's digest: for ".png" that is 41 + 40 + 4
    // = 85. As those must be hex digits, no path separator can slip in.
    if (name.size() != prefix.size() + 40 + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    return isLowerHex(QStringView(name).mid(prefix.size(), 40));
}

}

RemoteFileCache::RemoteFileCache(QObject* parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_folder(QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/remote"))
{
    // QSaveFile does not create missing folders, so the later writes depend on this.
    QDir().mkpath(m_folder);
}

QString RemoteFileCache::fetch(const QUrl& url)
{
    if (!url.isValid() || url.isEmpty())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        return url.toString();

    const Entry entry = readEntry(url);
    const bool inFlight = m_inFlight.contains(url);
    // Without a stored copy each call may try again once the last download has ended; with one, a
    // single check per run is enough.
    if (!inFlight && (entry.file.isEmpty() || !m_revalidated.contains(url)))
        start(url, entry);
    return entry.file.isEmpty() ? QString() : QUrl::fromLocalFile(entry.file).toString();
}

QString RemoteFileCache::metaPathFor(const QUrl& url) const
{
    return m_folder + u'/' + urlDigest(url) + QStringLiteral(".json");
}

// Malformed JSON gives an empty object and so an empty name, which fails the name check. A damaged
// entry, or one whose content file is missing or empty, therefore reads as no copy, and the file
// is downloaded again.
RemoteFileCache::Entry RemoteFileCache::readEntry(const QUrl& url) const
{
    QFile file(metaPathFor(url));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    const QString name = object.value(QLatin1String("file")).toString();
    if (!isContentFileNameOf(name, url))
        return {};
    const QFileInfo content(m_folder + u'/' + name);
    if (!content.isFile() || content.size() < 1)
        return {};
    return {content.filePath(), object.value(QLatin1String("etag")).toString(),
            object.value(QLatin1String("lastModified")).toString()};
}

bool RemoteFileCache::writeEntry(const QUrl& url, const Entry& entry) const
{
    const QJsonObject object{
        {QStringLiteral("url"), url.toString()},
        {QStringLiteral("file"), QFileInfo(entry.file).fileName()},
        {QStringLiteral("etag"), entry.etag},
        {QStringLiteral("lastModified"), entry.lastModified},
    };
    // QSaveFile replaces the entry only in commit(), so a failed write leaves the previous entry
    // in place.
    QSaveFile file(metaPathFor(url));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 written = file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (written <= 0) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void RemoteFileCache::start(const QUrl& url, const Entry& cached)
{
    m_inFlight.insert(url);
    // Marked at the start, not on success: a failed check of a stored copy is not repeated in this
    // run.
    m_revalidated.insert(url);
    QNetworkRequest request = NetworkAccessRules::request(url, TransferTimeout);
    // Conditional headers go out only with a usable copy, since a 304 answer brings no body to
    // store.
    if (!cached.file.isEmpty()) {
        if (!cached.etag.isEmpty())
            request.setRawHeader("If-None-Match", cached.etag.toLatin1());
        if (!cached.lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", cached.lastModified.toLatin1());
    }
    if (!NetworkAccessRules::isPermitted(url)) {
        // Plain HTTP goes only to this computer; the answer comes as a download's would.
        KLOG_WARN(kCategory, QStringLiteral("%1: not fetched, plain HTTP only to this computer").arg(url.toString()));
        // Queued so that failed() comes after fetch() has returned. The URL stays in flight until
        // then, so repeated calls do not queue more failures.
        QMetaObject::invokeMethod(this, [this, url, cached] {
            m_inFlight.remove(url);
            reportFailure(url, cached);
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkReply* reply = m_network->get(request);
    NetworkAccessRules::guardRedirects(reply, kCategory);
    auto* body = new BoundedReplyBody(reply, MaximumFileSize);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, body, url, cached] { onFinished(reply, body, url, cached); });
}

void RemoteFileCache::onFinished(QNetworkReply* reply, BoundedReplyBody* body, const QUrl& url, const Entry& cached)
{
    reply->deleteLater();
    // Cleared before any signal goes out, so a handler of failed() can call fetch() and start a
    // new attempt.
    m_inFlight.remove(url);
    body->finish();
    const QString name = url.toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();

    if (body->exceeded()) {
        KLOG_WARN(kCategory, QStringLiteral("%1: %2 bytes, not cached").arg(name).arg(body->receivedBytes()));
        return reportFailure(url, cached);
    }
    // The stored copy is still current and fetch() has already returned it, so no signal follows.
    if (status == 304 && !cached.file.isEmpty())
        return;
    // The status is 0 when no HTTP answer came. Other success codes, such as 204 or 206, count as
    // failures too.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        KLOG_WARN(kCategory, QStringLiteral("%1: %2 (HTTP %3)").arg(name, reply->errorString()).arg(status));
        return reportFailure(url, cached);
    }
    const QByteArray bytes = body->body();
    if (bytes.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("%1: %2 bytes, not cached").arg(name).arg(bytes.size()));
        return reportFailure(url, cached);
    }

    const Entry fresh{m_folder + u'/' + contentFileName(url, bytes),
                      QString::fromLatin1(reply->rawHeader("ETag")),
                      QString::fromLatin1(reply->rawHeader("Last-Modified"))};
    // The same URL and bytes give the same file name, so the content is already on disk and at
    // most the tag and date need saving.
    if (!cached.file.isEmpty() && cached.file == fresh.file) {
        if (cached.etag != fresh.etag || cached.lastModified != fresh.lastModified)
            writeEntry(url, fresh);
        return;
    }

    QSaveFile content(fresh.file);
    const bool stored = content.open(QIODevice::WriteOnly) && content.write(bytes) == bytes.size() && content.commit();
    if (!stored) {
        KLOG_WARN(kCategory, QStringLiteral("%1: could not write %2: %3").arg(name, fresh.file, content.errorString()));
        return reportFailure(url, cached);
    }
    // Written after the content, so an entry does not point to a file that is not there yet. If
    // this fails, the new file is removed and the old entry and copy remain in use.
    if (!writeEntry(url, fresh)) {
        KLOG_WARN(kCategory, QStringLiteral("%1: could not write the cache entry").arg(name));
        QFile::remove(fresh.file);
        return reportFailure(url, cached);
    }
    // The names differ here, because equal ones returned above; otherwise this would delete the
    // new copy.
    if (!cached.file.isEmpty())
        QFile::remove(cached.file);
    emit fetched(name, QUrl::fromLocalFile(fresh.file).toString());
}

// Stays silent when a stored copy exists, because fetch() has already handed that out.
void RemoteFileCache::reportFailure(const QUrl& url, const Entry& cached)
{
    if (cached.file.isEmpty())
        emit failed(url.toString());
}
