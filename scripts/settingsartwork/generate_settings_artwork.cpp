// Paints the settings window's tab pictures once: a coloured tile with a white glyph per tab, and a brighter
// variant of each for the selected and hovered tab. The WebP files it writes are kept in the tree; run it
// again only to change them.
//
//   g++ -std=c++20 -fPIC generate_settings_artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/settingsartwork
//   QT_QPA_PLATFORM=offscreen /tmp/settingsartwork qt/qml/com/orvendale/components/icons/settings

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <QtMath>

#include <functional>
#include <vector>

namespace {

// Two pixels per unit of the tab strip's 63-unit picture box.
constexpr int kSize = 126;
constexpr qreal kTileInset = 8;
constexpr qreal kTileRadius = 26;

using Glyph = std::function<QPainterPath()>;

struct Artwork
{
    QString name;
    QColor top;
    QColor bottom;
    Glyph glyph;
};

QPainterPath roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath circle(const QPointF& centre, qreal radius)
{
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

// A cog wheel: eight teeth round a ring with a hole.
QPainterPath gear()
{
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QPainterPath wheel = circle(centre, 25);
    for (int tooth = 0; tooth < 8; ++tooth) {
        QPainterPath bar = roundedRect(QRectF(-6.5, -34, 13, 18), 3);
        QTransform turn;
        turn.translate(centre.x(), centre.y());
        turn.rotate(tooth * 45.0);
        wheel = wheel.united(turn.map(bar));
    }
    return wheel.subtracted(circle(centre, 11));
}

// A key cap with a grid of smaller keys on it.
QPainterPath keyboard()
{
    QPainterPath board = roundedRect(QRectF(27, 40, 72, 46), 8);
    QPainterPath keys;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 4; ++column)
            keys.addRoundedRect(QRectF(34 + column * 15.5, 47 + row * 12, 11, 8), 2, 2);
    }
    keys.addRoundedRect(QRectF(42, 72, 42, 7), 2, 2);
    return board.subtracted(keys);
}

// A ring whose left half is filled: light and dark.
QPainterPath halfCircle()
{
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QPainterPath ring = circle(centre, 31).subtracted(circle(centre, 25));
    QPainterPath half;
    half.moveTo(centre.x(), centre.y() - 25);
    half.arcTo(QRectF(centre.x() - 25, centre.y() - 25, 50, 50), 90, 180);
    half.closeSubpath();
    return ring.united(half);
}

// The four corners of a viewfinder round a dot.
QPainterPath viewfinder()
{
    QPainterPath corners;
    const qreal near = 30;
    const qreal far = kSize - 30;
    const qreal arm = 20;
    const qreal thickness = 7;
    for (const QPointF corner : {QPointF(near, near), QPointF(far, near), QPointF(near, far), QPointF(far, far)}) {
        const qreal dx = corner.x() < kSize / 2 ? 1 : -1;
        const qreal dy = corner.y() < kSize / 2 ? 1 : -1;
        const QRectF across = QRectF(corner, corner + QPointF(dx * arm, dy * thickness)).normalized();
        const QRectF down = QRectF(corner, corner + QPointF(dx * thickness, dy * arm)).normalized();
        corners = corners.united(roundedRect(across, 2)).united(roundedRect(down, 2));
    }
    return corners.united(circle(QPointF(kSize / 2.0, kSize / 2.0), 10));
}

// Lines of text between two brackets.
QPainterPath textLines()
{
    QPainterPath lines;
    lines.addRoundedRect(QRectF(42, 44, 42, 7), 3, 3);
    lines.addRoundedRect(QRectF(42, 59, 34, 7), 3, 3);
    lines.addRoundedRect(QRectF(42, 74, 42, 7), 3, 3);
    QPainterPath brackets;
    brackets.addRoundedRect(QRectF(28, 32, 7, 62), 2, 2);
    brackets.addRoundedRect(QRectF(28, 32, 14, 7), 2, 2);
    brackets.addRoundedRect(QRectF(28, 87, 14, 7), 2, 2);
    brackets.addRoundedRect(QRectF(91, 32, 7, 62), 2, 2);
    brackets.addRoundedRect(QRectF(84, 32, 14, 7), 2, 2);
    brackets.addRoundedRect(QRectF(84, 87, 14, 7), 2, 2);
    return lines.united(brackets.simplified());
}

// A letter "i" cut out of a disc.
QPainterPath info()
{
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QPainterPath letter = circle(QPointF(centre.x(), 44), 6);
    letter.addRoundedRect(QRectF(centre.x() - 5.5, 56, 11, 30), 3, 3);
    return circle(centre, 32).subtracted(letter);
}

// A question mark cut out of a disc.
QPainterPath question()
{
    const QPointF centre(kSize / 2.0, kSize / 2.0);
    QPainterPath mark;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(50);
    font.setBold(true);
    mark.addText(0, 0, font, QStringLiteral("?"));
    const QRectF bounds = mark.boundingRect();
    mark.translate(centre - bounds.center());
    return circle(centre, 32).subtracted(mark);
}

// A shield with a tick cut out of it.
QPainterPath shield()
{
    QPainterPath outline;
    outline.moveTo(63, 28);
    outline.cubicTo(75, 35, 86, 37, 94, 37);
    outline.cubicTo(94, 68, 84, 88, 63, 99);
    outline.cubicTo(42, 88, 32, 68, 32, 37);
    outline.cubicTo(40, 37, 51, 35, 63, 28);
    outline.closeSubpath();
    QPainterPath tick;
    tick.moveTo(48, 62);
    tick.lineTo(59, 73);
    tick.lineTo(79, 51);
    QPainterPathStroker stroker;
    stroker.setWidth(8);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return outline.subtracted(stroker.createStroke(tick));
}

QImage paint(const Artwork& artwork, bool selected)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(kTileInset, kTileInset, kSize - 2 * kTileInset, kSize - 2 * kTileInset);
    // The selected tile is lighter and more saturated, so the fade between the two reads as lighting up.
    const QColor top = selected ? artwork.top.lighter(118) : artwork.top.darker(112);
    const QColor bottom = selected ? artwork.bottom.lighter(112) : artwork.bottom.darker(118);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, selected ? top : QColor::fromHsvF(top.hsvHueF(), top.hsvSaturationF() * 0.7, top.valueF()));
    fill.setColorAt(1, selected ? bottom
                                : QColor::fromHsvF(bottom.hsvHueF(), bottom.hsvSaturationF() * 0.7, bottom.valueF()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(roundedRect(tile, kTileRadius));

    // A soft highlight across the top half of the tile.
    QLinearGradient sheen(tile.topLeft(), QPointF(tile.left(), tile.center().y()));
    sheen.setColorAt(0, QColor(255, 255, 255, selected ? 70 : 40));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(sheen);
    painter.drawPath(roundedRect(tile, kTileRadius));

    const QPainterPath glyph = artwork.glyph();
    painter.setBrush(QColor(0, 0, 0, 45));
    painter.drawPath(glyph.translated(0, 2));
    painter.setBrush(QColor(255, 255, 255, selected ? 255 : 225));
    painter.drawPath(glyph);
    return image;
}

bool write(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "webp");
    // Quality 100 makes the WebP writer lossless.
    writer.setQuality(100);
    if (writer.write(image))
        return true;
    QTextStream(stderr) << "cannot write " << path << ": " << writer.errorString() << '\n';
    return false;
}

}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.exists() && !QDir().mkpath(folder.path())) {
        QTextStream(stderr) << "cannot make " << folder.path() << '\n';
        return 1;
    }

    const std::vector<Artwork> artworks = {
        {QStringLiteral("general"), QColor(0x9a, 0xa4, 0xb5), QColor(0x5f, 0x6b, 0x7e), gear},
        {QStringLiteral("shortcuts"), QColor(0x6f, 0x8c, 0xff), QColor(0x3d, 0x55, 0xd6), keyboard},
        {QStringLiteral("appearance"), QColor(0xc0, 0x7c, 0xff), QColor(0x7e, 0x3d, 0xd9), halfCircle},
        {QStringLiteral("captures"), QColor(0xff, 0x8a, 0x5c), QColor(0xe0, 0x4a, 0x2a), viewfinder},
        {QStringLiteral("ocr"), QColor(0x4c, 0xd3, 0xc2), QColor(0x12, 0x94, 0x8a), textLines},
        {QStringLiteral("about"), QColor(0x5c, 0xc8, 0xff), QColor(0x1e, 0x86, 0xd6), info},
        {QStringLiteral("help"), QColor(0xff, 0xc9, 0x4d), QColor(0xe8, 0x8d, 0x14), question},
        {QStringLiteral("permissions"), QColor(0x6c, 0xdb, 0x7a), QColor(0x25, 0x9e, 0x45), shield},
    };
    for (const Artwork& artwork : artworks) {
        if (!write(paint(artwork, false), folder.filePath(artwork.name + QStringLiteral(".webp")))
            || !write(paint(artwork, true), folder.filePath(artwork.name + QStringLiteral("_selected.webp"))))
            return 1;
    }
    return 0;
}
