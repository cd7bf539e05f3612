#include "riveqtassetloader.h"

#include "riveurlfetch.h"
#include "rivformat.h"

#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QStringList>

#include <algorithm>

Q_LOGGING_CATEGORY(lcRiveAssetLoader, "rive.assetloader")

namespace {

struct FallbackFont
{
    QMutex mutex;
    QString override;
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

// At most an asset's worth: a larger file is refused without being read.
QByteArray readLocal(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCInfo(lcRiveAssetLoader) << "local fetch failed:" << path << file.errorString();
        return {};
    }
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray bytes;
    while (file.size() <= riv::format::MaxAssetBytes && bytes.size() <= riv::format::MaxAssetBytes) {
        const QByteArray chunk = file.read(std::min(Chunk, riv::format::MaxAssetBytes + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.size() > riv::format::MaxAssetBytes || bytes.size() > riv::format::MaxAssetBytes) {
        qCInfo(lcRiveAssetLoader) << "local fetch failed:" << path << "larger than" << riv::format::MaxAssetBytes
                                  << "bytes";
        return {};
    }
    return bytes;
}

// The bytes of an http, https, qrc: or local file URL; empty on any failure.
QByteArray fetchUrlBytes(const QUrl &url)
{
    if (RiveUrlFetch::isNetwork(url)) {
        RiveUrlFetch::Result fetched = RiveUrlFetch::get(url, riv::format::MaxAssetBytes);
        if (!fetched.ok)
            qCInfo(lcRiveAssetLoader) << "fetch failed:" << url.toString() << fetched.error;
        return fetched.bytes;
    }
    if (url.scheme() == QLatin1String("qrc"))
        return readLocal(QLatin1Char(':') + url.path(QUrl::FullyDecoded));
    if (url.isLocalFile())
        return readLocal(url.toLocalFile());
    return {};
}

// A name the document gives may only name a file in the document's own folder.
bool isPlainFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral("/\\:");
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && std::none_of(name.cbegin(), name.cend(), [](QChar c) { return forbidden.contains(c); });
}

bool decoded(riv::FileAsset &asset, const QByteArray &bytes, riv::Factory *factory, bool *result)
{
    if (bytes.isEmpty())
        return false;
    *result = asset.decode(bytes, factory);
    return true;
}

} // namespace

RiveQtAssetLoader::RiveQtAssetLoader(QUrl baseUrl)
    : m_baseUrl(std::move(baseUrl))
{
}

bool RiveQtAssetLoader::loadContents(riv::FileAsset &asset, QByteArrayView embedded, riv::Factory *factory)
{
    if (!embedded.isEmpty())
        return false;
    bool result = false;
    if (loadHosted(asset, factory, &result) || loadReferenced(asset, factory, &result)
        || loadFallbackFont(asset, factory, &result))
        return result;
    qCInfo(lcRiveAssetLoader) << "no resolution for asset:" << asset.name();
    return false;
}

bool RiveQtAssetLoader::loadHosted(riv::FileAsset &asset, riv::Factory *factory, bool *result) const
{
    const QString id = asset.hostedId();
    if (id.isEmpty())
        return false;
    // Only the web: a document must not make the program read its own resources or the user's files.
    const QUrl url(asset.hostedBaseUrl() + QLatin1Char('/') + id, QUrl::TolerantMode);
    if (!RiveUrlFetch::isNetwork(url))
        return false;
    qCInfo(lcRiveAssetLoader) << "fetch hosted:" << asset.name() << "->" << url.toString();
    return decoded(asset, fetchUrlBytes(url), factory, result);
}

bool RiveQtAssetLoader::loadReferenced(riv::FileAsset &asset, riv::Factory *factory, bool *result) const
{
    if (!m_baseUrl.isValid() || m_baseUrl.isEmpty() || !isPlainFileName(asset.name()))
        return false;
    const QString relative = asset.name() + QLatin1Char('.') + asset.extension();
    QUrl relativeUrl;
    relativeUrl.setPath(relative, QUrl::DecodedMode);
    const QUrl url = m_baseUrl.resolved(relativeUrl);
    if (!url.isValid() || url.adjusted(QUrl::RemoveFilename) != m_baseUrl.adjusted(QUrl::RemoveFilename))
        return false;
    qCInfo(lcRiveAssetLoader) << "fetch referenced:" << relative << "->" << url.toString();
    return decoded(asset, fetchUrlBytes(url), factory, result);
}

bool RiveQtAssetLoader::loadFallbackFont(riv::FileAsset &asset, riv::Factory *factory, bool *result)
{
    if (!asset.isFont())
        return false;
    QString path = fallbackFontPath();
    if (path.isEmpty())
        return false;
    if (path.startsWith(QLatin1String("qrc:/")))
        path = QLatin1Char(':') + path.mid(4);
    // Read once for all of the document's fonts, which then share its bytes.
    if (m_fallbackFontPath != path || m_fallbackFont.isEmpty()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCInfo(lcRiveAssetLoader) << "font fallback open failed:" << path << file.errorString();
            return false;
        }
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
    const auto found = std::find_if(candidates.cbegin(), candidates.cend(), [](const QString &candidate) {
        return QFile::exists(candidate);
    });
    return found == candidates.cend() ? QString() : *found;
}
