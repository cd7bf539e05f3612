#pragma once

#include "rivfileasset.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// Finds the bytes of a document's assets that the document does not embed, in this order: the hosted copy (from
// an http or https base the document names), a file of the asset's name and extension in the document's own
// folder, and for fonts a fallback system font. Network fetches run on a worker thread and are bounded.
class RiveQtAssetLoader : public riv::FileAssetLoader
{
public:
    // An empty or invalid base turns off the referenced-file step.
    explicit RiveQtAssetLoader(QUrl baseUrl);

    bool loadContents(riv::FileAsset &asset, QByteArrayView embedded, riv::Factory *factory) override;

    // Process-wide. Once set (even to an empty path, which turns the fallback off) the override stays in place;
    // until then the first system candidate that exists. A "qrc:/" path names a resource.
    static void setFallbackFontPath(const QString &path);
    static QString fallbackFontPath();

private:
    bool loadHosted(riv::FileAsset &asset, riv::Factory *factory, bool *result) const;
    bool loadReferenced(riv::FileAsset &asset, riv::Factory *factory, bool *result) const;
    bool loadFallbackFont(riv::FileAsset &asset, riv::Factory *factory, bool *result);

    const QUrl m_baseUrl;
    QString m_fallbackFontPath;
    QByteArray m_fallbackFont; // the bytes read from that path, which the document's fonts share
};
