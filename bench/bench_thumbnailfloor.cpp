// The floor of the thumbnailer benchmark as a process of its own, as small as the thumbnailer: decode a
// stored picture from a plain file with the thumbnailer's routine and write the same PNG, or, for
// scale, decode one frame PNG.
#include "logger.h"
#include "thumbnailprovider.h"

#include <QFile>
#include <QImage>

#include <cstring>

namespace {

int decodePicture(const char* size, const char* jpegPath, const char* output)
{
    QFile jpeg(QFile::decodeName(jpegPath));
    if (!jpeg.open(QIODevice::ReadOnly))
        return 1;
    const int side = QByteArray(size).toInt();
    const ThumbnailProvider::Reply reply = ThumbnailProvider::fromJpeg(jpeg.readAll(), QSize(side, side));
    const QByteArray png = reply.error == ThumbnailProvider::NoError ? ThumbnailProvider::toPng(reply.image) : QByteArray();
    QFile out(QFile::decodeName(output));
    return !png.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(png) == png.size() ? 0 : 1;
}

}

int main(int argc, char** argv)
{
    Logger::s_logLevel = Logger::Warn;
    if (argc == 3 && std::strcmp(argv[1], "--decode-frame") == 0)
        return QImage(QFile::decodeName(argv[2])).isNull() ? 1 : 0;
    if (argc == 4)
        return decodePicture(argv[1], argv[2], argv[3]);
    return 64;
}
