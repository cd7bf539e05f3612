/*
 * Shares fonts through the first cache made on a thread; caches made during its life leave it in
 * place and keep nothing themselves.
 */
#include "rivfontcache.h"

namespace riv {

namespace {

thread_local FontCache *outermost = nullptr;

} // namespace

FontCache::FontCache()
{
    if (!outermost)
        outermost = this;
}

FontCache::~FontCache()
{
    if (outermost == this)
        outermost = nullptr;
}

QRawFont FontCache::font(const QByteArray &bytes, qreal pixelSize)
{
    if (!outermost)
        return QRawFont(bytes, pixelSize);
    // The key holds the address of the bytes, so equal bytes in another buffer get a font of their
    // own.
    const QPair<const char *, qreal> key(bytes.constData(), pixelSize);
    auto kept = outermost->m_fonts.constFind(key);
    if (kept == outermost->m_fonts.cend())
        kept = outermost->m_fonts.insert(key, QRawFont(bytes, pixelSize));
    return *kept;
}

} // namespace riv
