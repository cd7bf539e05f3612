#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class BoundedReplyBody;

// Local copies of files on web servers, kept across runs in the cache folder and revalidated with
// the server's entity tag and modification date at most once per run. fetch() answers at once with
// the stored copy; a download runs in the background and fetched() announces a new copy.
class RemoteFileCache : public QObject
{
    Q_OBJECT

signals:
    void fetched(const QString& url, const QString& localUrl);
    void failed(const QString& url);

public:
    static constexpr qint64 MaximumFileSize = 32 * 1024 * 1024;
    static constexpr std::chrono::milliseconds TransferTimeout{60000};

    struct Entry
    {
        // Absolute path of the content file; empty when there is no usable copy.
        QString file;
        QString etag;
        QString lastModified;
    };

    explicit RemoteFileCache(QObject* parent = nullptr);

    // The local file URL of the stored copy, or empty; resource and local URLs come back unchanged.
    Q_INVOKABLE QString fetch(const QUrl& url);

    QString cacheFolder() const { return m_folder; }

private:
    Entry readEntry(const QUrl& url) const;
    bool writeEntry(const QUrl& url, const Entry& entry) const;
    QString metaPathFor(const QUrl& url) const;
    void start(const QUrl& url, const Entry& cached);
    void onFinished(QNetworkReply* reply, BoundedReplyBody* body, const QUrl& url, const Entry& cached);
    void reportFailure(const QUrl& url, const Entry& cached);

    QNetworkAccessManager* m_network;
    QString m_folder;
    QSet<QUrl> m_inFlight;
    QSet<QUrl> m_revalidated;
};
