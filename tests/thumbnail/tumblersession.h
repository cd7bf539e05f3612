#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

// Tumbler, the freedesktop thumbnail service, on a private session bus with temporary XDG folders, and
// the signals it sends about the requests queued through it.
class TumblerSession : public QObject
{
    Q_OBJECT

public:
    // `prefix` is an installation whose bin/ and share/ tumbler is to find thumbnailers in; `dataHome`,
    // when given, is the user's data folder it reads too.
    explicit TumblerSession(const QString& prefix, const QString& dataHome = QString(), QObject* parent = nullptr);
    ~TumblerSession() override;

    bool start(QString* error);
    // Queues one URI at the "normal" flavour; returns the request's handle, 0 on failure.
    uint queue(const QString& uri, const QString& mimeType);
    // The MIME types tumbler has a thumbnailer for.
    QStringList supportedMimeTypes();

    QString cacheHome() const;
    const QSet<uint>& finished() const { return m_finished; }
    const QStringList& readyUris() const { return m_readyUris; }
    const QStringList& failedUris() const { return m_failedUris; }

private slots:
    void onReady(uint handle, const QStringList& uris);
    void onError(uint handle, const QStringList& uris, int code, const QString& message);
    void onFinished(uint handle);

private:
    QProcessEnvironment environment() const;

    QString m_prefix;
    QTemporaryDir m_root;
    QString m_dataHome;
    QString m_address;
    QProcess m_bus;
    QProcess m_tumbler;
    QDBusConnection m_connection;
    QSet<uint> m_finished;
    QStringList m_readyUris;
    QStringList m_failedUris;
};
