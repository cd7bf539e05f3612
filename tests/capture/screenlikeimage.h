#pragma once

#include <QColorSpace>
#include <QImage>

// Flat panels, a gradient and thin lines: the kind of content a screen grab holds.
QImage screenLikeImage(const QSize& size, const QColorSpace& colorSpace = QColorSpace());
