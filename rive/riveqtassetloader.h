#pragma once

#include "riveurlfetch.h"
#include "rivfileasset.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>

// Finds the bytes of a document's assets that the document does not embed, in this order: the hosted copy (from
// the base the document names: for a document from the web only on the document's own origin, else only over
// https), a file of the asset's name and extension in the document's own folder, and for fonts a fallback system
// font. What it takes from the network is fetched before the import (fetchNetworkAssets, all at once, each within
// the asset deadline and all within the import deadline) and handed to it: the import itself never waits.
class RiveQtAssetLoader : public riv::FileAssetLoader
{
public:
    // An empty or invalid base turns off the referenced-file step. Network bytes come only from the fetched
    // assets, which the loader keeps a copy of for as long as its file may ask; without them nothing comes from
    // the network.
    explicit RiveQtAssetLoader(QUrl baseUrl, const RiveFetchedAssets *fetched = nullptr);

    bool loadContents(riv::FileAsset &asset, QByteArrayView embedded, riv::Factory *factory) override;

    // Process-wide. Once set (even to an empty path, which turns the fallback off) the override stays in place;
    // until then the first system candidate that exists. A "qrc:/" path names a resource.
    static void setFallbackFontPath(const QString &path);
    static QString fallbackFontPath();

    // Fetches what an import of these assets from this base takes from the network: the hosted copies, then the
    // files beside a document from the web for the assets whose hosted copy gave nothing; all within the import
    // deadline. Blocks the calling thread.
    RiveFetchedAssets fetchNetworkAssets(const QList<riv::Asset> &assets, const std::atomic_bool *cancelled) const;

private:
    // The URL of the asset's hosted copy, or of the file beside the document; empty when it has none or may not
    // be read.
    QUrl hostedUrl(const riv::Asset &asset) const;
    QUrl referencedUrl(const riv::Asset &asset) const;
    QByteArray fetchUrlBytes(const QUrl &url) const;
    QByteArray fetchNetwork(const QUrl &url) const;
    bool loadHosted(riv::FileAsset &asset, riv::Factory *factory, bool *result) const;
    bool loadReferenced(riv::FileAsset &asset, riv::Factory *factory, bool *result) const;
    bool loadFallbackFont(riv::FileAsset &asset, riv::Factory *factory, bool *result);

    const QUrl m_baseUrl;
    const RiveFetchedAssets m_fetched;
    QString m_fallbackFontPath;
    QByteArray m_fallbackFont; // the bytes read from that path, which the document's fonts share
};
