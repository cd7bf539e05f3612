/*
 * Measures images and documents against the limits and words the messages for what goes past them.
 * The two refusal functions return an empty string when the size or count fits, so a caller tests
 * for emptiness.
 */
#include "documentlimits.h"

#include <QLocale>

namespace DocumentLimits {

namespace {

QString millionPixels(qint64 pixels)
{
    return QStringLiteral("%1 million pixels").arg(QString::number(double(pixels) / 1.0e6, 'f', 0));
}

}

qint64 pixelCount(const QSize& size)
{
    // Widened before multiplying, as 65536x65536 would overflow an int. An empty or invalid size
    // counts as 0.
    return size.width() > 0 && size.height() > 0 ? qint64(size.width()) * size.height() : 0;
}

QString imageRefusal(const QSize& size)
{
    if (size.width() <= 0 || size.height() <= 0)
        return QStringLiteral("The image cannot be read");
    const QString measured = QStringLiteral("The image is %1x%2 pixels").arg(size.width()).arg(size.height());
    // The side is tested first: 20000x100 is refused here though it holds only 2 million pixels,
    // while 10000x10000 passes and then fails the pixel test.
    if (size.width() > MaxImageSide || size.height() > MaxImageSide)
        return QStringLiteral("%1; the editor opens images of at most %2 pixels on a side").arg(measured).arg(MaxImageSide);
    if (pixelCount(size) > MaxImagePixels)
        return QStringLiteral("%1; the editor opens images of at most %2").arg(measured, millionPixels(MaxImagePixels));
    return {};
}

QString documentRefusal(qint64 pixels)
{
    if (pixels <= MaxDocumentPixels)
        return {};
    return QStringLiteral("The capture holds %1; a document holds at most %2")
        .arg(millionPixels(pixels), millionPixels(MaxDocumentPixels));
}

QString imagesLeftOut()
{
    return QStringLiteral("Some images in this file were not loaded: a document holds at most %1")
        .arg(millionPixels(MaxDocumentPixels));
}

QString shadowsLeftOut(qint64 bytes)
{
    // The C locale keeps the number's form independent of the user's settings.
    return QStringLiteral("Some shadows are not drawn: a document's shadows take at most %1 of memory. "
                          "Every shadow is kept and saved.")
        .arg(QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat));
}

}
