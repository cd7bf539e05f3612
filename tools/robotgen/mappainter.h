#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QSize>

// Paints the robot's texture maps as straight (not premultiplied) 8-bit RGBA images: constant maps,
// sticker outlines in alpha over one colour, and the four maps of the decal atlas from its marks.
class MapPainter
{
public:
    explicit MapPainter(const QList<QJsonObject>& atlasMarks);

    // recipe: "constant", "outline", "atlasBaseColor", "atlasMetalnessRoughness", "atlasNormal", "atlasEmissive".
    QImage paint(const QJsonObject& recipe, const QSize& size) const;

private:
    QImage outline(const QJsonObject& recipe, const QSize& size) const;
    QImage atlasLayer(const QString& recipe, const QSize& size) const;
    QImage atlasNormal(const QSize& size) const;

    QList<QJsonObject> m_marks;
};
