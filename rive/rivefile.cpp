/*
 * Turns a URL into an imported document and makes artboards and view model instances from it.
 * readBytes() chooses between network, resource and local file; fromBytes() answers a cached
 * document or else fetches the network assets, imports the bytes and caches the result. The cache
 * holds weak pointers, so its callers alone keep a document alive. The name lists and the create
 * calls lock the document's own mutex, which is separate from the cache's.
 */
#include "rivefile.h"

#include "riveartboard.h"
#include "rivedownload.h"
#include "rivelocalread.h"
#include "riveqtassetloader.h"
#include "riveurlfetch.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivformat.h"
#include "rivviewmodelinstance.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPair>

Q_LOGGING_CATEGORY(lcRiveFile, "rive.file")

namespace {

using CacheKey = QPair<quintptr, QUrl>;

// Each thread keeps its own documents: a file imported on one render thread is never handed to another.
struct LoadCache
{
    QMutex mutex;
    // Keyed by factory address and URL. An expired entry is dropped when its key is next looked
    // up.
    QHash<CacheKey, std::weak_ptr<RiveFile>> files;
};

LoadCache &loadCache()
{
    thread_local LoadCache cache;
    return cache;
}

QString localPath(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path(QUrl::FullyDecoded);
    if (url.isLocalFile())
        return url.toLocalFile();
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.scheme().isEmpty() && path.startsWith(QLatin1Char(':')))
        return path;
    return {};
}

// The folder a document's referenced assets are read from; none for a resource path given without a scheme.
QUrl assetBaseUrl(const QUrl &url)
{
    if (url.isLocalFile())
        return QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath() + QLatin1Char('/'));
    // RemoveFilename keeps the trailing slash as well: qrc:/ui/a.riv gives qrc:/ui/.
    if (RiveUrlFetch::isNetwork(url) || url.scheme() == QLatin1String("qrc"))
        return url.adjusted(QUrl::RemoveFilename);
    return {};
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

RiveFile::RiveFile(std::shared_ptr<riv::File> file, std::unique_ptr<RiveQtAssetLoader> assetLoader)
    : m_file(std::move(file))
    , m_assetLoader(std::move(assetLoader))
{
}

RiveFile::~RiveFile() = default;

QByteArray RiveFile::readBytes(const QUrl &url, QString *error)
{
    // Network URLs are taken first, since localPath() has no path for them.
    if (RiveUrlFetch::isNetwork(url)) {
        RiveUrlFetch::Result fetched = RiveUrlFetch::get(url, riv::format::MaxFileBytes, RiveUrlFetch::FileDeadlineMs);
        if (!fetched.ok)
            setError(error, QStringLiteral("Network fetch %1 failed: %2").arg(url.toString(), fetched.error));
        return fetched.bytes;
    }
    const QString path = localPath(url);
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Unsupported URL scheme: %1").arg(url.scheme()));
        return {};
    }
    // A local file may be a FIFO or a device, which are refused before they could block or never end.
    const RiveLocalRead::Result read = url.isLocalFile() ? RiveLocalRead::regularFile(path, riv::format::MaxFileBytes)
                                                         : RiveLocalRead::resource(path, riv::format::MaxFileBytes);
    if (!read.error.isEmpty())
        setError(error, QStringLiteral("Failed to open %1: %2").arg(path, read.error));
    return read.bytes;
}

std::shared_ptr<RiveFile> RiveFile::fromBytes(const QUrl &url, const QByteArray &bytes, riv::Factory *factory,
                                              QString *error, const RiveFetchedAssets *fetched)
{
    if (url.isEmpty()) {
        setError(error, QStringLiteral("RiveFile::fromBytes: empty URL"));
        return nullptr;
    }
    if (!factory) {
        setError(error, QStringLiteral("RiveFile::fromBytes: null factory"));
        return nullptr;
    }
    if (bytes.isEmpty()) {
        setError(error, QStringLiteral("RiveFile::fromBytes: empty .riv data"));
        return nullptr;
    }

    LoadCache &cache = loadCache();
    const QMutexLocker locker(&cache.mutex);
    // The same URL imported with a second factory is a separate document, because the import is
    // made with the factory it is given.
    const CacheKey key(quintptr(factory), url);
    const auto cached = cache.files.constFind(key);
    if (cached != cache.files.cend()) {
        // lock() tests and takes a share in one step, so the document cannot expire between the
        // check and the return.
        if (std::shared_ptr<RiveFile> alive = cached->lock())
            return alive;
        // Removed before the import, so a failed import leaves no entry behind.
        cache.files.erase(cached);
    }

    // What the import takes from the network comes first, all at once.
    RiveFetchedAssets fetchedHere;
    // From here on fetched is not null: it points at the caller's assets or at fetchedHere, which
    // is declared outside this block because the import below runs after it.
    if (!fetched) {
        fetchedHere = fetchNetworkAssets(url, bytes);
        fetched = &fetchedHere;
    }
    auto assetLoader = std::make_unique<RiveQtAssetLoader>(assetBaseUrl(url), fetched);
    riv::ImportResult result = riv::ImportResult::Malformed;
    std::shared_ptr<riv::File> imported = riv::File::import(bytes, factory, &result, assetLoader.get());
    if (result != riv::ImportResult::Success || !imported) {
        // A success that brought no document is reported as malformed, so that the error text
        // names a failure.
        setError(error, riv::Reader::message(result == riv::ImportResult::Success ? riv::ImportResult::Malformed : result));
        return nullptr;
    }
    // The constructor is private, so std::make_shared cannot reach it. The loader used for the
    // import moves into the document and is kept as long as it.
    std::shared_ptr<RiveFile> file(new RiveFile(std::move(imported), std::move(assetLoader)));
    // Only a successful import is cached; after a failure the next call tries again.
    cache.files.insert(key, file);
    file->reportScriptAssets();
    return file;
}

RiveFetchedAssets RiveFile::fetchNetworkAssets(const QUrl &url, const QByteArray &bytes,
                                             const std::atomic_bool *cancelled)
{
    riv::Document document;
    // This pass reads the document only for its list of assets. Bytes that do not read give an
    // empty result and no error text; fromBytes() reports the reason when it imports them.
    if (riv::Reader::read(bytes, &document) != riv::ImportResult::Success)
        return {};
    return RiveQtAssetLoader(assetBaseUrl(url)).fetchNetworkAssets(document.assets, cancelled);
}

void RiveFile::reportScriptAssets() const
{
    // Spares the walk over the assets when the category's info messages are off.
    if (!lcRiveFile().isInfoEnabled())
        return;
    int count = 0;
    for (const riv::Asset &asset : m_file->document().assets) {
        if (asset.kind != riv::AssetKind::Script)
            continue;
        ++count;
        qCInfo(lcRiveFile) << "script asset:" << "name=" << QString::fromUtf8(asset.name) << "folder="
                           << QString::fromUtf8(asset.folder) << "isModule=" << asset.module << "verified="
                           << asset.verified << "bytecodeBytes=" << asset.bytecode.size();
    }
    if (count > 0)
        qCInfo(lcRiveFile) << "loaded" << count << "script asset(s)";
}

QStringList RiveFile::artboardNames() const
{
    const QMutexLocker locker(&m_mutex);
    QStringList names;
    for (const riv::Artboard &artboard : m_file->document().artboards)
        names.append(QString::fromUtf8(artboard.name));
    return names;
}

QStringList RiveFile::viewModelNames() const
{
    const QMutexLocker locker(&m_mutex);
    QStringList names;
    for (const riv::ViewModel &viewModel : m_file->document().viewModels)
        names.append(QString::fromUtf8(viewModel.name));
    return names;
}

std::unique_ptr<RiveArtboard> RiveFile::createArtboard(const QString &name) const
{
    // Held while the instance is made, because holders on other threads may be calling into the
    // same riv::File.
    const QMutexLocker locker(&m_mutex);
    if (!name.isEmpty()) {
        std::unique_ptr<riv::ArtboardInstance> instance = m_file->artboardNamed(name.toUtf8());
        // The requested name becomes the artboard's label; an unknown name gives null and does not
        // fall back to the default artboard.
        return instance ? std::make_unique<RiveArtboard>(std::move(instance), name) : nullptr;
    }
    std::unique_ptr<riv::ArtboardInstance> instance = m_file->artboardDefault();
    if (!instance)
        return nullptr;
    const QList<riv::Artboard> &artboards = m_file->document().artboards;
    // A document that lists no artboards gives an empty label.
    const QString label = artboards.isEmpty() ? QString() : QString::fromUtf8(artboards.first().name);
    return std::make_unique<RiveArtboard>(std::move(instance), label);
}

std::shared_ptr<riv::ViewModelInstance> RiveFile::createViewModelInstance(riv::ArtboardInstance *artboard,
                                                                          const QString &viewModelName,
                                                                          const QString &instanceName) const
{
    const QMutexLocker locker(&m_mutex);
    // A view model name takes precedence, and the artboard is then not looked at. Without one,
    // instanceName is ignored, and a null artboard gives null.
    if (!viewModelName.isEmpty())
        return m_file->createViewModelInstance(viewModelName.toUtf8(), instanceName.toUtf8());
    return artboard ? m_file->createDefaultViewModelInstance(*artboard) : nullptr;
}
