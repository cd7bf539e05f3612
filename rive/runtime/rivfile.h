#pragma once

#include "rivdocument.h"
#include "rivreader.h"

#include <QByteArrayView>
#include <QList>
#include <QRawFont>

#include <memory>

namespace riv {

class ArtboardInstance;
class Factory;
class RenderImage;

// An imported document with its embedded assets decoded through the factory given at import. The factory must
// outlive the file and every instance made from it; each instance keeps the file alive.
class File : public std::enable_shared_from_this<File>
{
public:
    // The file, or null with the reason in result (when given).
    static std::shared_ptr<File> import(const QByteArray &bytes, Factory *factory, ImportResult *result = nullptr);

    const Document &document() const { return m_document; }
    Factory *factory() const { return m_factory; }

    qsizetype artboardCount() const { return m_document.artboards.size(); }
    // Null for an index out of range or a name no artboard has.
    std::unique_ptr<ArtboardInstance> artboardAt(qsizetype index) const;
    std::unique_ptr<ArtboardInstance> artboardNamed(QByteArrayView name) const;
    // The document's default artboard, or its first.
    std::unique_ptr<ArtboardInstance> artboardDefault() const;

    // The decoded image or font of an asset; null or an invalid font when the asset is no embedded one or its
    // bytes could not be decoded.
    std::shared_ptr<RenderImage> image(qint32 asset) const;
    QRawFont font(qint32 asset) const;

private:
    File(Document document, Factory *factory);

    Document m_document;
    Factory *m_factory;
    QList<std::shared_ptr<RenderImage>> m_images; // per asset
    QList<QRawFont> m_fonts; // per asset
};

} // namespace riv
