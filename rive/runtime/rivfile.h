#pragma once

#include "rivdocument.h"
#include "rivpropertyindex.h"
#include "rivreader.h"

#include <QByteArrayView>
#include <QList>
#include <QRawFont>

#include <memory>

namespace riv {

class ArtboardInstance;
class Factory;
class FileAssetLoader;
class RenderImage;
class ViewModelInstance;
struct BindableArtboard;

// An imported document with its embedded assets decoded through the factory given at import. The factory must
// outlive the file and every instance made from it; each instance keeps the file alive.
class File : public std::enable_shared_from_this<File>
{
public:
    // The file, or null with the reason in result (when given): a file that does not read, or whose instances
    // would go past the instance budget, is refused before anything is made or decoded. The loader (when given)
    // is asked for every asset first; embedded bytes it leaves are decoded here. A file whose decoded assets go
    // past the budget is refused too, and no asset is asked for past that point.
    static std::shared_ptr<File> import(const QByteArray &bytes, Factory *factory, ImportResult *result = nullptr,
                                        FileAssetLoader *loader = nullptr);

    const Document &document() const { return m_document; }
    // Finds view-model properties by path in a step per name.
    const PropertyIndex &properties() const { return m_properties; }
    Factory *factory() const { return m_factory; }

    qsizetype artboardCount() const { return m_document.artboards.size(); }
    // Null for an index out of range or a name no artboard has.
    std::unique_ptr<ArtboardInstance> artboardAt(qsizetype index) const;
    std::unique_ptr<ArtboardInstance> artboardNamed(QByteArrayView name) const;
    // The document's default artboard, or its first.
    std::unique_ptr<ArtboardInstance> artboardDefault() const;

    // A fresh copy of the view model's instance of that name, or of its default (else first) instance when the
    // instance name is empty; null for a name nothing carries.
    std::shared_ptr<ViewModelInstance> createViewModelInstance(QByteArrayView viewModel,
                                                               QByteArrayView instance = {}) const;
    // A fresh copy of the default instance of the artboard's view model, or null when it has none.
    std::shared_ptr<ViewModelInstance> createDefaultViewModelInstance(const ArtboardInstance &artboard) const;
    // The artboard of that name as a view model's artboard value, or one with no file.
    BindableArtboard bindableArtboardNamed(QByteArrayView name) const;

    // The decoded image or font of an asset; null or an invalid font when the asset is no embedded one or its
    // bytes could not be decoded. A font belongs to the thread that makes it and must go on that thread: a call
    // makes one of that pixel size from the kept bytes, or takes the one a FontCache living on the calling thread
    // keeps, to be used and dropped on that thread.
    std::shared_ptr<RenderImage> image(qint32 asset) const;
    QRawFont font(qint32 asset, qreal pixelSize) const;

private:
    std::shared_ptr<ViewModelInstance> createViewModelInstance(qint32 viewModel, QByteArrayView instance) const;

    File(Document document, Factory *factory);
    ImportResult decodeAssets(FileAssetLoader *loader);

    Document m_document;
    PropertyIndex m_properties;
    Factory *m_factory;
    QList<std::shared_ptr<RenderImage>> m_images; // per asset
    QList<QByteArray> m_fontData; // per asset, empty for no font
};

} // namespace riv
