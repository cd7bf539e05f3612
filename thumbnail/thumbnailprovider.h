#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

class QIODevice;

// Answers one thumbnail request: the document, opened by the caller, and the box to fit. The answer
// is an opaque image of the fitted size, or an error code with its message.
class ThumbnailProvider
{
public:
    enum ErrorCode { NoError = 0, NoThumbnail = 1, DecodeFailed = 2 };

    struct Reply
    {
        QImage image;
        ErrorCode error = NoError;
        QString message;
    };

    // What one entry may hold or inflate to.
    static constexpr qint64 MaxEntrySize = qint64(16) << 20;

    Reply provide(QIODevice* document, const QString& path, const QSize& box) const;
    // The stored picture's bytes decoded and scaled to fit the box.
    static Reply fromJpeg(const QByteArray& jpeg, const QSize& box);
    // The answer as the PNG the program writes; empty when encoding fails.
    static QByteArray toPng(const QImage& image);
    // The image's aspect fitted to the box, fraction kept; the image grows to touch it.
    static QSizeF contextSize(const QSizeF& image, const QSizeF& box);
    // A context size in whole pixels: each side rounded and at least 1.
    static QSize pixelSize(const QSizeF& context);
    static Reply failure(ErrorCode error);
};
