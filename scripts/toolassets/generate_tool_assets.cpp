// Paints the tool bar's bitmap assets once: the pen and highlighter sprite sheets with their tip masks,
// and the select, pan and eyedropper cursor icons. The PNGs it writes are kept in the tree; run it
// again only to change them.
//
//   g++ -std=c++20 -fPIC generate_tool_assets.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/toolassets
//   QT_QPA_PLATFORM=offscreen /tmp/toolassets qt/qml/com/orvendale/components/assets

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <functional>

namespace {

constexpr int frameCount = 10;
constexpr int sheetHeight = 270;

// One frame of a tool: its body and its tip, in frame coordinates, for a frame of the given width.
struct ToolShape
{
    QPainterPath body;
    QPainterPath collar;
    QPainterPath tip;
};

using ShapeOfFrame = std::function<ToolShape(int frame, int frameWidth)>;

// The tool comes closer over the frames: it grows from 80 % to the full frame, standing on the bottom edge.
double growth(int frame)
{
    return 0.8 + 0.2 * frame / (frameCount - 1);
}

// A pen seen from the front, tip up: a round-shouldered barrel, a tapering grip and a pointed nib.
ToolShape penFrame(int frame, int frameWidth)
{
    const double s = growth(frame);
    const double cx = frameWidth / 2.0;
    const double barrelW = 64 * s;
    const double barrelTop = sheetHeight - 150 * s;
    ToolShape shape;
    shape.body.addRoundedRect(QRectF(cx - barrelW / 2, barrelTop, barrelW, sheetHeight - barrelTop + 12), 10 * s, 10 * s);
    const double gripTop = barrelTop - 58 * s;
    const double gripTopW = 30 * s;
    shape.collar.moveTo(cx - barrelW / 2, barrelTop + 4 * s);
    shape.collar.lineTo(cx - gripTopW / 2, gripTop);
    shape.collar.lineTo(cx + gripTopW / 2, gripTop);
    shape.collar.lineTo(cx + barrelW / 2, barrelTop + 4 * s);
    shape.collar.closeSubpath();
    shape.tip.moveTo(cx - gripTopW / 2, gripTop + 1);
    shape.tip.lineTo(cx - 3 * s, gripTop - 44 * s);
    shape.tip.quadTo(cx, gripTop - 50 * s, cx + 3 * s, gripTop - 44 * s);
    shape.tip.lineTo(cx + gripTopW / 2, gripTop + 1);
    shape.tip.closeSubpath();
    return shape;
}

// A highlighter: a broad body, a short tapering collar and a chisel felt tip cut at a slant.
ToolShape highlighterFrame(int frame, int frameWidth)
{
    const double s = growth(frame);
    const double cx = frameWidth / 2.0;
    const double bodyW = 104 * s;
    const double bodyTop = sheetHeight - 140 * s;
    ToolShape shape;
    shape.body.addRoundedRect(QRectF(cx - bodyW / 2, bodyTop, bodyW, sheetHeight - bodyTop + 14), 14 * s, 14 * s);
    const double collarTop = bodyTop - 50 * s;
    const double collarTopW = 58 * s;
    shape.collar.moveTo(cx - bodyW / 2 + 6 * s, bodyTop + 4 * s);
    shape.collar.lineTo(cx - collarTopW / 2, collarTop);
    shape.collar.lineTo(cx + collarTopW / 2, collarTop);
    shape.collar.lineTo(cx + bodyW / 2 - 6 * s, bodyTop + 4 * s);
    shape.collar.closeSubpath();
    const double feltW = 44 * s;
    shape.tip.moveTo(cx - feltW / 2, collarTop + 1);
    shape.tip.lineTo(cx - feltW / 2, collarTop - 34 * s);
    shape.tip.lineTo(cx + feltW / 2, collarTop - 52 * s);
    shape.tip.lineTo(cx + feltW / 2, collarTop + 1);
    shape.tip.closeSubpath();
    return shape;
}

QImage blankSheet(int frameWidth)
{
    QImage image(frameWidth * frameCount, sheetHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The tools' own colours: a dark body with a lighter collar, and a white tip that takes the tint.
QImage paintSheet(int frameWidth, const ShapeOfFrame& shapeOf, const QColor& bodyColor, const QColor& collarColor)
{
    QImage image = blankSheet(frameWidth);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int frame = 0; frame < frameCount; ++frame) {
        painter.save();
        painter.translate(frame * frameWidth, 0);
        painter.setClipRect(0, 0, frameWidth, sheetHeight);
        const ToolShape shape = shapeOf(frame, frameWidth);
        QLinearGradient shade(0, 0, frameWidth, 0);
        shade.setColorAt(0.0, bodyColor.darker(140));
        shade.setColorAt(0.4, bodyColor.lighter(130));
        shade.setColorAt(1.0, bodyColor.darker(160));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245));
        painter.drawPath(shape.tip);
        painter.setBrush(collarColor);
        painter.drawPath(shape.collar);
        painter.setBrush(shade);
        painter.drawPath(shape.body);
        painter.restore();
    }
    return image;
}

// Blurs the alpha of a white image with a 5 x 5 box, so that its edges fade out over a few pixels.
QImage softened(const QImage& image)
{
    constexpr int radius = 2;
    QImage result(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            int sum = 0;
            int count = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    if (image.rect().contains(p))
                        sum += qAlpha(image.pixel(p));
                    ++count;
                }
            }
            result.setPixel(x, y, qRgba(255, 255, 255, sum / count));
        }
    }
    return result;
}

// The tip of every frame in opaque white with soft edges.
QImage paintMask(int frameWidth, const ShapeOfFrame& shapeOf)
{
    QImage image = blankSheet(frameWidth);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    for (int frame = 0; frame < frameCount; ++frame) {
        painter.save();
        painter.translate(frame * frameWidth, 0);
        painter.setClipRect(0, 0, frameWidth, sheetHeight);
        painter.drawPath(shapeOf(frame, frameWidth).tip);
        painter.restore();
    }
    painter.end();
    return softened(image.convertToFormat(QImage::Format_ARGB32));
}

// A white arrow pointer with a dark outline, 2x the size it is drawn at.
QImage paintCursorSelect()
{
    QImage image(26, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(3, 2);
    arrow.lineTo(3, 31);
    arrow.lineTo(10, 25);
    arrow.lineTo(15, 37);
    arrow.lineTo(20, 35);
    arrow.lineTo(15, 23);
    arrow.lineTo(24, 23);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
    return image;
}

// An open hand: four fingers, a thumb and a palm, white with a dark outline.
QImage paintHandOpen()
{
    QImage image(36, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(7, 17, 22, 20), 8, 8);
    const double fingerTops[] = {6, 2, 3, 7};
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(8 + i * 5.3, fingerTops[i], 5, 22 - fingerTops[i] + 6), 2.5, 2.5);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-3, -2.5, 14, 5), 2.5, 2.5);
    hand.addPath(QTransform().translate(6, 24).rotate(50).map(thumb));
    const QPainterPath outline = hand.simplified();
    painter.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);
    return image;
}

// A pipette on the diagonal, 32 x 32 for a 16-point cursor: the tip in the bottom-left pixel, a clear
// glass tube, a dark collar and a dark bulb at the upper right, all inside a white halo so that it
// shows on dark and light screens alike.
QImage paintEyedropperCursor()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn along the x axis from the tip at the origin, then laid on the diagonal.
    painter.translate(1.0, 31.0);
    painter.rotate(-45);
    QPainterPath tube;
    tube.moveTo(0, 0);
    tube.lineTo(6, -2.2);
    tube.lineTo(22, -2.2);
    tube.lineTo(22, 2.2);
    tube.lineTo(6, 2.2);
    tube.closeSubpath();
    QPainterPath collar;
    collar.addRoundedRect(QRectF(21, -4.2, 5, 8.4), 1.2, 1.2);
    QPainterPath bulb;
    bulb.addRoundedRect(QRectF(25, -4.6, 14.5, 9.2), 4.6, 4.6);
    const QColor ink(28, 28, 30);
    painter.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(tube.united(collar).united(bulb));
    painter.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(236, 240, 244));
    painter.drawPath(tube);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(96, 170, 230));
    painter.drawRect(QRectF(2.5, -0.9, 9, 1.8));
    painter.setBrush(ink);
    painter.drawPath(collar.united(bulb));
    painter.setBrush(QColor(255, 255, 255, 90));
    painter.drawRoundedRect(QRectF(28, -3, 8, 1.6), 0.8, 0.8);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: " << argv[0] << " <assets folder>\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QColor penBody(40, 44, 52);
    const QColor penCollar(150, 154, 160);
    const QColor highlighterBody(60, 62, 66);
    const QColor highlighterCollar(120, 122, 126);
    const struct {
        const char* name;
        QImage image;
    } files[] = {
        {"pen_10f_60fps.png", paintSheet(116, penFrame, penBody, penCollar)},
        {"pen_mask_10f_60fps.png", paintMask(116, penFrame)},
        {"highlighter_10f_60fps.png", paintSheet(155, highlighterFrame, highlighterBody, highlighterCollar)},
        {"highlighter_mask_10f_60fps.png", paintMask(155, highlighterFrame)},
        {"cursor_select.png", paintCursorSelect()},
        {"hand_open.png", paintHandOpen()},
        {"eyedropper_cursor.png", paintEyedropperCursor()},
    };
    for (const auto& file : files) {
        const QString path = out.filePath(QString::fromLatin1(file.name));
        if (!file.image.convertToFormat(QImage::Format_ARGB32).save(path)) {
            QTextStream(stderr) << "cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
