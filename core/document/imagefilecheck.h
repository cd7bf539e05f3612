#pragma once

#include <QString>

class QIODevice;

// Whether an image file holds the whole of its image, read from its structure without decoding it: a
// PNG's chunks up to its end chunk, a JPEG's segments up to its end marker, a WebP's declared length,
// never more of the file than that.
// A decoder shows the missing part of a cut file as blank, or decodes it late on another thread.
class ImageFileCheck
{
public:
    struct Finding
    {
        // Why the file does not hold its whole image, in the words a user reads ("the file is cut
        // short"); empty when it does, or when it is of a kind not checked here.
        QString damage;
        // It holds far more bytes than its image: a decoder reading its header would keep them.
        bool excess = false;
    };

    static Finding check(const QString& path);
    static Finding check(QIODevice& device);
};
