#pragma once

#include "riveurlfetch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QThread;

// Fetches, on a worker thread, what the import of a document's bytes would take from the network (its hosted
// assets and, for a document from the web, the files beside it), so that the import itself waits on nothing.
// Given no bytes, it reads the local document's own there first. Deleting it cancels the fetches still running.
class RiveAssetPrefetch : public QObject
{
    Q_OBJECT

public:
    RiveAssetPrefetch(const QUrl &document, const QByteArray &bytes, QObject *parent = nullptr);
    ~RiveAssetPrefetch() override;

    // Once finished: the document's bytes, empty with the reason in error() when they could not be read.
    const QByteArray &bytes() const { return m_bytes; }
    const QString &error() const { return m_error; }
    const RiveFetchedAssets &assets() const { return m_assets; }

signals:
    void finished();

private:
    void fetch(const QUrl &document);

    QByteArray m_bytes;
    QString m_error;
    RiveFetchedAssets m_assets;
    std::atomic_bool m_cancelled = false;
    std::unique_ptr<QThread> m_worker;
};
