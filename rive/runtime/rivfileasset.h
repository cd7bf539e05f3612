#pragma once

#include "rivdocument.h"
#include "rivinstancebudget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace riv {

class Factory;
class RenderImage;

// One asset of a file being imported, as an asset loader sees it: its definition, and the decoder that turns the
// bytes the loader found into the file's image for it, or checks that they are a font and keeps them. Each decode
// is charged to the file's asset budget (without one, to a budget of this asset's own).
class FileAsset
{
public:
    FileAsset(const Asset &definition, std::shared_ptr<RenderImage> *image, QByteArray *fontData,
              AssetBudget *budget = nullptr);
    FileAsset(const FileAsset &) = delete;
    FileAsset &operator=(const FileAsset &) = delete;

    const Asset &definition() const { return m_definition; }
    QString name() const { return QString::fromUtf8(m_definition.name); }
    QString extension() const { return QString::fromUtf8(m_definition.extension); }
    // The hosted identifier as a lowercase UUID ("8-4-4-4-12" hexadecimal digits), or empty when not hosted.
    QString hostedId() const;
    QString hostedBaseUrl() const { return QString::fromUtf8(m_definition.hostedBaseUrl); }
    bool isFont() const { return m_definition.kind == AssetKind::Font; }

    // Whether the bytes decoded as the asset's kind within the budget; a script is carried, never decoded. An
    // image too large for what is left of the budget by its header is not decoded, and one that decodes larger
    // than that is dropped.
    bool decode(QByteArrayView bytes, Factory *factory);
    // The same; a font keeps these bytes themselves, so that assets handed the same bytes share them.
    bool decode(const QByteArray &bytes, Factory *factory);

private:
    bool decodeImage(QByteArrayView bytes, Factory *factory);
    bool decodeFont(const QByteArray &bytes);

    const Asset &m_definition;
    std::shared_ptr<RenderImage> *m_image;
    QByteArray *m_fontData;
    AssetBudget m_ownBudget;
    AssetBudget *m_budget;
};

// Finds the bytes of a file's assets during its import.
class FileAssetLoader
{
public:
    virtual ~FileAssetLoader();
    // True when the loader supplied the asset's bytes and they decoded; false otherwise, which leaves embedded
    // bytes to the runtime.
    virtual bool loadContents(FileAsset &asset, QByteArrayView embedded, Factory *factory) = 0;
};

} // namespace riv
