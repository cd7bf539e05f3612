#include "rivfileasset.h"

#include "rivfactory.h"

#include <QGuiApplication>
#include <QRawFont>
#include <QUuid>

namespace riv {

FileAsset::FileAsset(const Asset &definition, std::shared_ptr<RenderImage> *image, QByteArray *fontData)
    : m_definition(definition)
    , m_image(image)
    , m_fontData(fontData)
{
}

QString FileAsset::hostedId() const
{
    if (m_definition.hostedId.size() != 16)
        return {};
    return QUuid::fromRfc4122(m_definition.hostedId).toString(QUuid::WithoutBraces);
}

bool FileAsset::decode(QByteArrayView bytes, Factory *factory)
{
    switch (m_definition.kind) {
    case AssetKind::Image:
        *m_image = factory->decodeImage(bytes);
        return *m_image != nullptr;
    case AssetKind::Font: {
        // Fonts load through the platform's font database, which only a GUI application has.
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        const QByteArray data = bytes.toByteArray();
        if (!QRawFont(data, 12).isValid())
            return false;
        *m_fontData = data;
        return true;
    }
    case AssetKind::Script:
        break;
    }
    return false;
}

FileAssetLoader::~FileAssetLoader() = default;

} // namespace riv
