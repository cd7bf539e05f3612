#pragma once

#include <QImage>
#include <QSize>

// A desktop with windows, title bars, lines of text and a photo-like gradient, different per seed.
QImage screenLikeFrame(const QSize& size, int seed);
