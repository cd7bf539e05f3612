#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Left half red, right half blue: which way the image ends up shows any rotation.
QImage leftRedRightBlue(const QSize& size);

// A JPEG of the image whose EXIF block says "rotate 90 degrees clockwise to display".
QByteArray jpegRotatedByExif(const QImage& image);
