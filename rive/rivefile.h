#pragma once

#include "riveurlfetch.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

namespace riv {
class ArtboardInstance;
class Factory;
class File;
class ViewModelInstance;
}
class RiveArtboard;
class RiveQtAssetLoader;

// One imported .riv document, shared by every caller that imports the same URL with the same factory on the same
// thread while any of them holds it. Every member operation may be called from any holder's thread.
class RiveFile
{
public:
    ~RiveFile();

    // The bytes of a qrc: resource, a local file, a resource path given without a scheme (":/…"), or an http or
    // https URL; empty with the reason in error (when given) on failure.
    static QByteArray readBytes(const QUrl &url, QString *error = nullptr);
    // The imported document, or null with the reason in error (when given). Repeated calls on one thread with the
    // same URL and factory answer the living document without importing the bytes again. Without fetched assets
    // (from fetchNetworkAssets) the import fetches them first, blocking the thread.
    static std::shared_ptr<RiveFile> fromBytes(const QUrl &url, const QByteArray &bytes, riv::Factory *factory,
                                               QString *error = nullptr, const RiveFetchedAssets *fetched = nullptr);
    // What an import of these bytes from that URL would fetch from the network, fetched; nothing for bytes that do
    // not read. Blocks the calling thread, at most for the import deadline; made for a worker thread.
    static RiveFetchedAssets fetchNetworkAssets(const QUrl &url, const QByteArray &bytes,
                                                const std::atomic_bool *cancelled = nullptr);

    QStringList artboardNames() const;
    QStringList viewModelNames() const;
    // The artboard of exactly that name, or for an empty name the default artboard labelled with the first
    // artboard's name; null when there is none.
    std::unique_ptr<RiveArtboard> createArtboard(const QString &name) const;
    // A named view model's named (or default) instance; for no view-model name the artboard's default instance.
    std::shared_ptr<riv::ViewModelInstance> createViewModelInstance(riv::ArtboardInstance *artboard,
                                                                    const QString &viewModelName,
                                                                    const QString &instanceName) const;
    riv::File *raw() const { return m_file.get(); }

private:
    RiveFile(std::shared_ptr<riv::File> file, std::unique_ptr<RiveQtAssetLoader> assetLoader);
    Q_DISABLE_COPY_MOVE(RiveFile)

    void reportScriptAssets() const;

    const std::shared_ptr<riv::File> m_file;
    const std::unique_ptr<RiveQtAssetLoader> m_assetLoader;
    mutable QMutex m_mutex;
};
