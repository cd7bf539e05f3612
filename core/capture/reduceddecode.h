#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Images decoded no larger than they are drawn, at one of their halvings (a mip level), so that the
// steps of a view's zoom between two levels share one decode.
namespace ReducedDecode {

// The level of an image of `stored` pixels that covers `drawn`: the stored size halved while the half
// still covers it on both sides. A side of `drawn` at 0 or below leaves that side free; with neither
// side given, or an empty stored size, the stored size.
QSize levelSize(const QSize& stored, const QSize& drawn);

// The image upright as its file asks (EXIF), at the level for `drawn` in that orientation. Readers that
// can (JPEG, WebP) decode at that size and never hold the whole picture. `fullSize`, when given,
// receives the upright size of the whole image; `error` the reader's reason when the result is null.
QImage decode(const QByteArray& bytes, const QSize& drawn, QSize* fullSize, QString* error);

}
