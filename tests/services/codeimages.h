#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <ZXing/BarcodeFormat.h>

// Codes drawn by the code library's own writer, for tests: black modules on white, with a quiet zone.
namespace CodeImages {

// The code of the format holding the text, at about the size asked (the writer rounds to whole modules).
QImage code(ZXing::BarcodeFormat format, const QString& text, const QSize& size, int quietZone = 10);

// A white page of the size with the code drawn at the point; returns where it went.
QRect drawOn(QImage& page, const QImage& code, const QPoint& at);

// A page of one grey level in Format_RGB32.
QImage page(const QSize& size, int grey);

}
