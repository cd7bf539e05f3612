/*
 * Supplies the bytes of assets that a document leaves out and has each asset decode them.
 * fetchNetworkAssets runs first and collects downloads in a map keyed by URL; a loader built with
 * that map then answers loadContents from it, from local files and resources, or from a fallback
 * font. Both phases build their URLs with hostedUrl and referencedUrl, so the lookups during the
 * import match what was fetched. The choice of fallback font is shared by the whole process under
 * a mutex, while the font's bytes are kept per loader.
 */
#include "riveqtassetloader.h"

#include "rivelocalread.h"
#include "rivformat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>
#include <QUuid>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRiveAssetLoader, "rive.assetloader")

namespace {

struct FallbackFont
{
    // Guards both fields below, which have to change together.
    QMutex mutex;
    QString override;
    // Kept apart from the path because an empty override is a valid choice: it means no fallback,
    // not "look for a candidate".
    bool overrideSet = false;
};

FallbackFont &fallbackFont()
{
    static FallbackFont fallback;
    return fallback;
}

const QStringList &fallbackCandidates()
{
    static const QStringList candidates{
        QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
        QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"),
        QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf"),
    };
    return candidates;
}

QByteArray bytesRead(const QString &path, const RiveLocalRead::Result &read)
{
    // A failure is only logged here; the caller sees it as empty bytes and goes on to the next
    // source.
    if (!read.error.isEmpty())
        qCInfo(lcRiveAssetLoader) << "local fetch failed:" << path << read.error;
    return read.bytes;
}

// A name the document gives may only name a file in the document's own folder.
bool isPlainFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:");
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c); });
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // A URL without a port counts as -1, so an https URL that spells out 443 and one that leaves
    // it out are different origins.
    return a.scheme() == b.scheme() && a.host() == b.host() && a.port(-1) == b.port(-1);
}

// The return value says whether there were bytes to decode, and result whether decoding them
// worked. Empty bytes let loadContents try its next source; bytes that fail to decode end the
// search with a false result.
bool decoded(riv::FileAsset &asset, const QByteArray &bytes, riv::Factory *factory, bool *result)
{
    if (bytes.isEmpty())
        return false;
    *result = asset.decode(bytes, factory);
    return true;
}

} // namespace

RiveQtAssetLoader::RiveQtAssetLoader(QUrl baseUrl, const RiveFetchedAssets *fetched)
    : m_baseUrl(std::move(baseUrl))
    , m_fetched(fetched ? *fetched : RiveFetchedAssets())
{
}

bool RiveQtAssetLoader::loadContents(riv::FileAsset &asset, QByteArrayView embedded, riv::Factory *factory)
{
    if (!embedded.isEmpty())
        return false;
    bool result = false;
    // The order of the calls is the order of preference. The first step that returns true has
    // written result, and the steps after it do not run.
    if (loadHosted(asset, factory, &result) || loadReferenced(asset, factory, &result)
        || loadFallbackFont(asset, factory, &result))
        return result;
    qCInfo(lcRiveAssetLoader) << "no resolution for asset:" << asset.name();
    return false;
}

bool RiveQtAssetLoader::loadHosted(riv::FileAsset &asset, riv::Factory *factory, bool *result) const
{
    const QUrl url = hostedUrl(asset.definition());
    if (url.isEmpty())
        return false;
    qCInfo(lcRiveAssetLoader) << "fetch hosted:" << asset.name() << "->" << url.toString();
    return decoded(asset, fetchUrlBytes(url), factory, result);
}

bool RiveQtAssetLoader::loadReferenced(riv::FileAsset &asset, riv::Factory *factory, bool *result) const
{
    const QUrl url = referencedUrl(asset.definition());
    if (url.isEmpty())
        return false;
    qCInfo(lcRiveAssetLoader) << "fetch referenced:" << asset.name() + QLatin1Char('.') + asset.extension() << "->"
                              << url.toString();
    return decoded(asset, fetchUrlBytes(url), factory, result);
}

QUrl RiveQtAssetLoader::hostedUrl(const riv::Asset &asset) const
{
    // An asset without an id of the full length has no hosted copy; the id is turned into a UUID
    // below and becomes the last part of the URL.
    if (asset.hostedId.size() != riv::format::HostedIdBytes)
        return {};
    const QString id = QUuid::fromRfc4122(asset.hostedId).toString(QUuid::WithoutBraces);
    const QUrl url(QString::fromUtf8(asset.hostedBaseUrl) + QLatin1Char('/') + id, QUrl::TolerantMode);
    // Only the web, and no host the document could pick to reach the user's network: a document from the web
    // fetches from its own origin, any other only over https.
    if (!url.isValid() || !RiveUrlFetch::isNetwork(url))
        return {};
    if (RiveUrlFetch::isNetwork(m_baseUrl))
        return sameOrigin(url, m_baseUrl) ? url : QUrl();
    return url.scheme() == QLatin1String("https") ? url : QUrl();
}

QUrl RiveQtAssetLoader::referencedUrl(const riv::Asset &asset) const
{
    const QString name = QString::fromUtf8(asset.name);
    if (!m_baseUrl.isValid() || m_baseUrl.isEmpty() || !isPlainFileName(name))
        return {};
    QUrl relativeUrl;
    // Decoded mode takes the name literally: "a%2Fb" stays a file name with a percent sign in it
    // and does not become "a/b".
    relativeUrl.setPath(name + QLatin1Char('.') + QString::fromUtf8(asset.extension), QUrl::DecodedMode);
    const QUrl url = m_baseUrl.resolved(relativeUrl);
    // isPlainFileName looks at the name only, so the result is checked as well: name "a" with
    // extension "x/b" would give "a.x/b", in a subfolder, and is refused here.
    if (!url.isValid() || url.adjusted(QUrl::RemoveFilename) != m_baseUrl.adjusted(QUrl::RemoveFilename))
        return {};
    return url;
}

// The bytes of an http, https, qrc: or local file URL; empty on any failure.
QByteArray RiveQtAssetLoader::fetchUrlBytes(const QUrl &url) const
{
    if (RiveUrlFetch::isNetwork(url))
        return fetchNetwork(url);
    constexpr qint64 Limit = riv::format::MaxAssetBytes;
    if (url.scheme() == QLatin1String("qrc")) {
        // QFile knows resources by a colon path: "qrc:/img/a.png" is read as ":/img/a.png".
        const QString path = QLatin1Char(':') + url.path(QUrl::FullyDecoded);
        return bytesRead(path, RiveLocalRead::resource(path, Limit));
    }
    // A file beside the document: only a regular file that is, links resolved, inside the document's folder.
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        return bytesRead(path, RiveLocalRead::insideFolder(path, m_baseUrl.toLocalFile(), Limit));
    }
    return {};
}

QByteArray RiveQtAssetLoader::fetchNetwork(const QUrl &url) const
{
    RiveUrlFetch::Result fetched;
    // Only looks up what was fetched earlier. A URL missing from the map counts as a failed fetch
    // and is never requested from here.
    if (m_fetched.contains(url))
        fetched = m_fetched.value(url);
    else
        fetched.error = QStringLiteral("not fetched before the import");
    if (!fetched.ok)
        qCInfo(lcRiveAssetLoader) << "fetch failed:" << url.toString() << fetched.error;
    return fetched.bytes;
}

RiveFetchedAssets RiveQtAssetLoader::fetchNetworkAssets(const QList<riv::Asset> &assets,
                                                       const std::atomic_bool *cancelled) const
{
    QElapsedTimer clock;
    clock.start();
    const auto fetch = [&](const QList<QUrl> &urls, RiveFetchedAssets *into) {
        // Measured anew for each round, so the files beside the document get only the time that
        // the hosted copies left over. With none left the round is skipped and its URLs stay out
        // of the map.
        const qint64 left = RiveUrlFetch::ImportDeadlineMs - clock.elapsed();
        if (urls.isEmpty() || left <= 0)
            return;
        into->insert(RiveUrlFetch::getAll(urls, riv::format::MaxAssetBytes, RiveUrlFetch::AssetDeadlineMs, int(left),
                                          cancelled));
    };
    QList<QUrl> hosted;
    for (const riv::Asset &asset : assets) {
        const QUrl url = asset.embedded ? QUrl() : hostedUrl(asset);
        if (!url.isEmpty())
            hosted.append(url);
    }
    RiveFetchedAssets fetched;
    fetch(hosted, &fetched);
    QList<QUrl> beside;
    // This second round needs the results of the first: an asset is looked for beside the document
    // only if its hosted copy gave no bytes.
    for (const riv::Asset &asset : assets) {
        if (asset.embedded)
            continue;
        const QUrl url = hostedUrl(asset);
        if (!url.isEmpty() && !fetched.value(url).bytes.isEmpty())
            continue;
        const QUrl referenced = referencedUrl(asset);
        // Local files and resources are not collected here; loadReferenced reads them during the
        // import.
        if (RiveUrlFetch::isNetwork(referenced) && !fetched.contains(referenced))
            beside.append(referenced);
    }
    fetch(beside, &fetched);
    return fetched;
}

bool RiveQtAssetLoader::loadFallbackFont(riv::FileAsset &asset, riv::Factory *factory, bool *result)
{
    if (!asset.isFont())
        return false;
    QString path = fallbackFontPath();
    if (path.isEmpty())
        return false;
    // Dropping the first four characters and adding a colon turns "qrc:/fonts/a.ttf" into
    // ":/fonts/a.ttf".
    if (path.startsWith(QLatin1String("qrc:/")))
        path = QLatin1Char(':') + path.mid(4);
    // Read once for all of the document's fonts, which then share its bytes.
    if (m_fallbackFontPath != path || m_fallbackFont.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCInfo(lcRiveAssetLoader) << "font fallback open failed:" << path << file.errorString();
            return false;
        }
        // The path is stored only after a successful open, so a font that could not be opened is
        // tried again for the next asset.
        m_fallbackFontPath = path;
        m_fallbackFont = file.readAll();
    }
    if (m_fallbackFont.isEmpty())
        return false;
    qCInfo(lcRiveAssetLoader) << "font fallback:" << asset.name() << "->" << path;
    return decoded(asset, m_fallbackFont, factory, result);
}

void RiveQtAssetLoader::setFallbackFontPath(const QString &path)
{
    FallbackFont &fallback = fallbackFont();
    const QMutexLocker locker(&fallback.mutex);
    // Loaders compare the path on each use, so a font asset loaded after this call gets the new
    // choice even from a loader that has already read another font.
    fallback.override = path;
    fallback.overrideSet = true;
}

QString RiveQtAssetLoader::fallbackFontPath()
{
    FallbackFont &fallback = fallbackFont();
    const QMutexLocker locker(&fallback.mutex);
    if (fallback.overrideSet)
        return fallback.override;
    const QStringList &candidates = fallbackCandidates();
    // Looked up again on each call while no override is set, so a font installed meanwhile is
    // found.
    const auto found = std::find_if(candidates.cbegin(), candidates.cend(), [](const QString &candidate) {
        return QFile::exists(candidate);
    });
    return found == candidates.cend() ? QString() : *found;
}
