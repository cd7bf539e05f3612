#pragma once

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QRawFont>

namespace riv {

// While one lives on a thread, the fonts made there are kept, one per font's bytes and pixel size, and shared by
// every text laid out meanwhile; they go with the outermost cache, on that thread. A font belongs to the thread that
// makes it, so a cache is made and dropped on one thread, and the bytes of its fonts outlive it.
class FontCache
{
public:
    FontCache();
    ~FontCache();
    Q_DISABLE_COPY_MOVE(FontCache)

    // A font of those bytes at that pixel size: the kept one while a cache lives on this thread, else a new one.
    static QRawFont font(const QByteArray &bytes, qreal pixelSize);

private:
    QHash<QPair<const char *, qreal>, QRawFont> m_fonts;
};

} // namespace riv
