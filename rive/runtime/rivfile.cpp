/*
 * Turns the bytes of a file into a shared File and makes artboard and view-model instances from
 * its definitions. Import runs in stages, each only if the one before succeeded: read, check the
 * instance budget, construct, decode the assets. Lookups by name become an index first, with -1
 * for no match. Instances are handed shared_from_this(), so a File has to be owned by a
 * shared_ptr, which import() sees to.
 */
#include "rivfile.h"

#include "rivartboardinstance.h"
#include "rivfactory.h"
#include "rivfileasset.h"
#include "rivfontcache.h"
#include "rivinstancebudget.h"
#include "rivviewmodelinstance.h"

namespace riv {

std::shared_ptr<File> File::import(const QByteArray &bytes, Factory *factory, ImportResult *result,
                                   FileAssetLoader *loader)
{
    Document document;
    ImportResult read = Reader::read(bytes, &document);
    if (read == ImportResult::Success)
        read = InstanceBudget::check(document);
    std::shared_ptr<File> file;
    if (read == ImportResult::Success) {
        // The constructor is private, so make_shared could not call it; new inside this member
        // can.
        file.reset(new File(std::move(document), factory));
        read = file->decodeAssets(loader);
    }
    if (result)
        *result = read;
    return read == ImportResult::Success ? file : nullptr;
}

// The index is built from the member, not from the parameter, which has been moved from by then.
// This relies on m_document being declared before m_properties.
File::File(Document document, Factory *factory)
    : m_document(std::move(document))
    , m_properties(m_document)
    , m_factory(factory)
{
}

ImportResult File::decodeAssets(FileAssetLoader *loader)
{
    // Both lists get one slot per asset, so an asset index works in either. They are sized before
    // the loop because it hands out addresses of their elements, which a later resize could
    // invalidate.
    m_images.resize(m_document.assets.size());
    m_fontData.resize(m_document.assets.size());
    AssetBudget budget;
    for (qsizetype i = 0; i < m_document.assets.size() && budget.result() == ImportResult::Success; ++i) {
        const Asset &definition = m_document.assets.at(i);
        FileAsset asset(definition, &m_images[i], &m_fontData[i], &budget);
        const QByteArrayView embedded = definition.embedded ? QByteArrayView(*definition.embedded) : QByteArrayView();
        // True from the loader means the embedded bytes are not decoded as well. An asset with
        // neither a willing loader nor embedded bytes keeps its empty slots, and that alone does
        // not fail the import.
        if (loader && loader->loadContents(asset, embedded, m_factory))
            continue;
        if (definition.embedded)
            asset.decode(*definition.embedded, m_factory);
    }
    return budget.result();
}

std::unique_ptr<ArtboardInstance> File::artboardAt(qsizetype index) const
{
    if (index < 0 || index >= artboardCount())
        return nullptr;
    return std::make_unique<ArtboardInstance>(shared_from_this(), index);
}

std::unique_ptr<ArtboardInstance> File::artboardNamed(QByteArrayView name) const
{
    return artboardAt(indexNamed(m_document.artboards, name));
}

std::unique_ptr<ArtboardInstance> File::artboardDefault() const
{
    // With no artboards at all, the fallback index 0 fails the range check in artboardAt() and the
    // result is null.
    return artboardAt(m_document.defaultArtboard >= 0 ? m_document.defaultArtboard : 0);
}

std::shared_ptr<ViewModelInstance> File::createViewModelInstance(QByteArrayView viewModel,
                                                                 QByteArrayView instance) const
{
    const qsizetype index = indexNamed(m_document.viewModels, viewModel);
    return index < 0 ? nullptr : createViewModelInstance(qint32(index), instance);
}

std::shared_ptr<ViewModelInstance> File::createViewModelInstance(qint32 viewModel, QByteArrayView instance) const
{
    const ViewModel &definition = m_document.viewModels.at(viewModel);
    qint32 chosen = -1;
    if (instance.isEmpty()) {
        // A default of 2 gives 2; no default gives 0 if there are instances, and -1 if there are
        // none. In that last case an instance is still made, with -1 passed on, whereas an unknown
        // instance name returns null.
        chosen = definition.defaultInstance >= 0 ? definition.defaultInstance : definition.instances.isEmpty() ? -1 : 0;
    } else {
        chosen = qint32(indexNamed(definition.instances, instance));
        if (chosen < 0)
            return nullptr;
    }
    return std::make_shared<ViewModelInstance>(shared_from_this(), viewModel, chosen);
}

std::shared_ptr<ViewModelInstance> File::createDefaultViewModelInstance(const ArtboardInstance &artboard) const
{
    const qint32 viewModel = artboard.definition().defaultViewModel;
    return viewModel >= 0 ? createViewModelInstance(viewModel, {}) : nullptr;
}

BindableArtboard File::bindableArtboardNamed(QByteArrayView name) const
{
    const qsizetype index = indexNamed(m_document.artboards, name);
    return index < 0 ? BindableArtboard{} : BindableArtboard{ shared_from_this(), qint32(index) };
}

std::shared_ptr<RenderImage> File::image(qint32 asset) const
{
    return asset >= 0 && asset < m_images.size() ? m_images.at(asset) : nullptr;
}

QRawFont File::font(qint32 asset, qreal pixelSize) const
{
    if (asset < 0 || asset >= m_fontData.size() || m_fontData.at(asset).isEmpty())
        return QRawFont();
    return FontCache::font(m_fontData.at(asset), pixelSize);
}

} // namespace riv
