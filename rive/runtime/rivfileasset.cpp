#include "rivfileasset.h"

#include "rivfactory.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QRawFont>
#include <QUuid>

namespace riv {

FileAsset::FileAsset(const Asset &definition, std::shared_ptr<RenderImage> *image, QByteArray *fontData,
                     AssetBudget *budget)
    : m_definition(definition)
    , m_image(image)
    , m_fontData(fontData)
    , m_budget(budget ? budget : &m_ownBudget)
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
        return decodeImage(bytes, factory);
    case AssetKind::Font:
        return decodeFont(bytes.toByteArray());
    case AssetKind::Script:
        break;
    }
    return false;
}

bool FileAsset::decode(const QByteArray &bytes, Factory *factory)
{
    return m_definition.kind == AssetKind::Font ? decodeFont(bytes) : decode(QByteArrayView(bytes), factory);
}

bool FileAsset::decodeImage(QByteArrayView bytes, Factory *factory)
{
    // What the header claims first, so that an image too large for what is left is refused undecoded; then what
    // it decoded to, which a container's header need not tell.
    QByteArray unowned = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&unowned);
    const QSize claimed = QImageReader(&buffer).size();
    if (claimed.isValid() && !m_budget->admitsImage(qint64(claimed.width()) * claimed.height()))
        return false;
    std::shared_ptr<RenderImage> image = factory->decodeImage(bytes);
    if (!image || !m_budget->chargeImage(qint64(image->width()) * image->height()))
        return false;
    *m_image = std::move(image);
    return true;
}

bool FileAsset::decodeFont(const QByteArray &bytes)
{
    // Fonts load through the platform's font database, which only a GUI application has.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    if (!m_budget->holdsFont(bytes) && !QRawFont(bytes, 12).isValid())
        return false;
    if (!m_budget->chargeFont(bytes))
        return false;
    *m_fontData = bytes;
    return true;
}

FileAssetLoader::~FileAssetLoader() = default;

} // namespace riv
