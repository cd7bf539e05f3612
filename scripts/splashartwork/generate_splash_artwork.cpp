// Paints the splash window's artwork once: a sunlit studio wall with capture cards pinned to it and a
// kestrel gliding past, 2016 x 1344 px. The JPEG it writes is kept in the tree; run it again only to
// change it. The lower left stays light, for the dark loading bars and the maker's mark in its ring.
//
//   g++ -std=c++20 -fPIC generate_splash_artwork.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/splashartwork
//   QT_QPA_PLATFORM=offscreen /tmp/splashartwork qt/qml/com/orvendale/components/assets

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTextStream>

namespace {

constexpr int kWidth = 2016;
constexpr int kHeight = 1344;
constexpr int kFloorTop = 1040;

void paintWall(QPainter& painter)
{
    QLinearGradient wall(0, 0, 0, kFloorTop);
    wall.setColorAt(0.0, QColor("#e4dccb"));
    wall.setColorAt(1.0, QColor("#efe9dc"));
    painter.fillRect(0, 0, kWidth, kFloorTop, wall);

    // Light from a window out of the picture on the left.
    QRadialGradient sun(QPointF(360, 420), 1100);
    sun.setColorAt(0.0, QColor(255, 250, 236, 170));
    sun.setColorAt(1.0, QColor(255, 250, 236, 0));
    painter.fillRect(0, 0, kWidth, kFloorTop, sun);

    QLinearGradient floor(0, kFloorTop, 0, kHeight);
    floor.setColorAt(0.0, QColor("#d9cfbc"));
    floor.setColorAt(1.0, QColor("#e8e1d2"));
    painter.fillRect(0, kFloorTop, kWidth, kHeight - kFloorTop, floor);
    painter.fillRect(0, kFloorTop - 6, kWidth, 6, QColor("#c9bea9"));

    // The soft shadows of a window frame thrown across the wall.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 100, 70, 22));
    for (int bar = 0; bar < 3; ++bar) {
        QPainterPath beam;
        const qreal left = 820 + bar * 250;
        beam.moveTo(left, 0);
        beam.lineTo(left + 150, 0);
        beam.lineTo(left + 560, kFloorTop);
        beam.lineTo(left + 410, kFloorTop);
        beam.closeSubpath();
        painter.drawPath(beam);
    }
    painter.restore();
}

// A capture card pinned to the wall: a white border, a picture of bands and a drop shadow.
void paintCard(QPainter& painter, const QRectF& rect, qreal angle, const QColor& top, const QColor& bottom)
{
    painter.save();
    painter.translate(rect.center());
    painter.rotate(angle);
    const QRectF card(-rect.width() / 2, -rect.height() / 2, rect.width(), rect.height());
    for (int blur = 14; blur > 0; blur -= 2)
        painter.fillRect(card.translated(10, 16).adjusted(-blur, -blur, blur, blur), QColor(60, 45, 25, 5));
    painter.fillRect(card, QColor("#fbfaf6"));
    const QRectF picture = card.adjusted(18, 18, -18, -18);
    QLinearGradient fill(picture.topLeft(), picture.bottomLeft());
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.fillRect(picture, fill);
    // Hills in the picture, a lighter one behind a darker one.
    QPainterPath back;
    back.moveTo(picture.left(), picture.bottom() - picture.height() * 0.35);
    back.cubicTo(picture.left() + picture.width() * 0.3, picture.bottom() - picture.height() * 0.6,
                 picture.left() + picture.width() * 0.6, picture.bottom() - picture.height() * 0.2,
                 picture.right(), picture.bottom() - picture.height() * 0.45);
    back.lineTo(picture.bottomRight());
    back.lineTo(picture.bottomLeft());
    painter.fillPath(back, bottom.darker(115));
    QPainterPath front;
    front.moveTo(picture.left(), picture.bottom() - picture.height() * 0.15);
    front.cubicTo(picture.left() + picture.width() * 0.4, picture.bottom() - picture.height() * 0.3,
                  picture.left() + picture.width() * 0.7, picture.bottom(), picture.right(),
                  picture.bottom() - picture.height() * 0.2);
    front.lineTo(picture.bottomRight());
    front.lineTo(picture.bottomLeft());
    painter.fillPath(front, bottom.darker(135));
    // The pin.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor("#fd8f56"));
    painter.drawEllipse(QPointF(0, card.top() + 9), 9, 9);
    painter.restore();
}

// A kestrel gliding, wings spread: one body in two tones.
void paintKestrel(QPainter& painter, const QPointF& at, qreal scale)
{
    painter.save();
    painter.translate(at);
    painter.scale(scale, scale);
    painter.rotate(-8);
    painter.setPen(Qt::NoPen);

    QPainterPath wings;
    wings.moveTo(0, 0);
    wings.cubicTo(-60, -40, -170, -70, -300, -40);
    wings.cubicTo(-200, -10, -110, 10, -40, 24);
    wings.lineTo(40, 24);
    wings.cubicTo(110, 10, 200, -10, 300, -40);
    wings.cubicTo(170, -70, 60, -40, 0, 0);
    painter.setBrush(QColor("#8a4b2a"));
    painter.drawPath(wings);

    QPainterPath tips;
    tips.moveTo(-300, -40);
    tips.cubicTo(-250, -30, -215, -22, -190, -14);
    tips.lineTo(-230, -52);
    tips.closeSubpath();
    tips.moveTo(300, -40);
    tips.cubicTo(250, -30, 215, -22, 190, -14);
    tips.lineTo(230, -52);
    tips.closeSubpath();
    painter.setBrush(QColor("#2f2520"));
    painter.drawPath(tips);

    QPainterPath body;
    body.moveTo(0, -34);
    body.cubicTo(22, -30, 26, 0, 20, 40);
    body.lineTo(34, 130);
    body.lineTo(-34, 130);
    body.lineTo(-20, 40);
    body.cubicTo(-26, 0, -22, -30, 0, -34);
    painter.setBrush(QColor("#b8683c"));
    painter.drawPath(body);
    painter.setBrush(QColor("#023c6e"));
    painter.drawEllipse(QPointF(0, -26), 15, 15);
    painter.fillRect(QRectF(-34, 118, 68, 12), QColor("#2f2520"));
    painter.restore();
}

// Fine grain, so that the wall does not band once scaled down.
void paintGrain(QImage& image)
{
    QRandomGenerator random(1344);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int shift = int(random.bounded(7)) - 3;
            const QRgb pixel = line[x];
            line[x] = qRgb(qBound(0, qRed(pixel) + shift, 255), qBound(0, qGreen(pixel) + shift, 255),
                           qBound(0, qBlue(pixel) + shift, 255));
        }
    }
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: splashartwork OUTPUT_FOLDER\n";
        return 2;
    }
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintWall(painter);
        paintCard(painter, QRectF(1180, 150, 420, 300), 4, QColor("#9fc9e6"), QColor("#5d8fb5"));
        paintCard(painter, QRectF(1560, 360, 330, 250), -5, QColor("#f6c79a"), QColor("#d9825a"));
        paintCard(painter, QRectF(1300, 560, 300, 220), -2, QColor("#b9d8b0"), QColor("#6f9b6a"));
        paintKestrel(painter, QPointF(700, 330), 1.25);
    }
    paintGrain(image);
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("loading_screen1.jpg"));
    if (!image.save(path, "JPEG", 88)) {
        QTextStream(stderr) << "cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
