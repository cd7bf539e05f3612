// Paints the still behind the reticle preview tiles once: a bright valley at dusk with a sun, three ridges, a
// meadow and a few firs, 439 x 300 px, written as a progressive JPEG. The file is kept in the tree; run
// this again only to change it.
//
//   g++ -std=c++20 -fPIC generate_reticle_sample.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/reticlesample
//   QT_QPA_PLATFORM=offscreen /tmp/reticlesample qt/qml/com/orvendale/components/assets

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>

#include <cmath>

namespace {

constexpr int kWidth = 439;
constexpr int kHeight = 300;
// Bottom of the sky and foot of the two far ridges; the near ridge sits 8 px lower.
constexpr int kHorizon = 190;

// Fills only the rows above kHorizon; the ridges painted afterwards run down to the bottom edge
// and take over from there.
void paintSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, kHorizon);
    sky.setColorAt(0.0, QColor("#3a5fcd"));
    sky.setColorAt(0.55, QColor("#c86fb4"));
    sky.setColorAt(1.0, QColor("#ffb35c"));
    painter.fillRect(0, 0, kWidth, kHorizon, sky);

    // The gradient's radius equals the disc's, and its last stop has zero alpha, so the glow melts
    // into the sky without a rim.
    QRadialGradient sun(300, 120, 60);
    sun.setColorAt(0.0, QColor(255, 246, 200));
    sun.setColorAt(0.35, QColor(255, 220, 120));
    sun.setColorAt(1.0, QColor(255, 180, 90, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(300, 120), 60, 60);
}

// A ridge whose top follows a sum of sines between `base` and `base - height`.
void paintRidge(QPainter& painter, double base, double height, double phase, const QColor& top, const QColor& foot)
{
    QPainterPath ridge(QPointF(0, kHeight));
    for (int x = 0; x <= kWidth; x += 3) {
        // The weights add up to 1, which keeps the wave within -1 to 1 and the crest within its
        // band. With base 190, height 110 and phase 0.4, the wave at x = 0 is about 0.57, which
        // puts the crest at y = 103.7.
        const double wave = 0.55 * std::sin(x * 0.018 + phase) + 0.3 * std::sin(x * 0.051 + 2 * phase)
                            + 0.15 * std::sin(x * 0.13 + 3 * phase);
        ridge.lineTo(x, base - height * (0.5 + 0.5 * wave));
    }
    ridge.lineTo(kWidth, kHeight);
    ridge.closeSubpath();
    // Spans the whole band the crest can move in; below the base the gradient stays at the foot
    // colour.
    QLinearGradient shade(0, base - height, 0, base);
    shade.setColorAt(0.0, top);
    shade.setColorAt(1.0, foot);
    painter.setBrush(shade);
    painter.drawPath(ridge);
}

void paintMeadow(QPainter& painter)
{
    QPainterPath meadow(QPointF(0, kHeight));
    for (int x = 0; x <= kWidth; x += 3)
        meadow.lineTo(x, 236 + 10 * std::sin(x * 0.02 + 1.3));
    meadow.lineTo(kWidth, kHeight);
    meadow.closeSubpath();
    // Starts at 226, the highest the meadow's edge can reach (236 - 10).
    QLinearGradient grass(0, 226, 0, kHeight);
    grass.setColorAt(0.0, QColor("#7ccf3f"));
    grass.setColorAt(1.0, QColor("#2f7a2a"));
    painter.setBrush(grass);
    painter.drawPath(meadow);

    const QColor blossoms[] = {QColor("#ffe14d"), QColor("#ff5a7a"), QColor("#ffffff"), QColor("#b36bff")};
    // Remainders of fixed steps scatter the blossoms the same way on every run: number 5 lands at
    // x = 486.55 - 439 = 47.55, y = 252 + 4.85. Starting at 252 keeps them below the lowest point
    // of the edge, 246.
    for (int i = 0; i < 90; ++i) {
        const double x = std::fmod(i * 97.31, kWidth);
        const double y = 252 + std::fmod(i * 37.77, 46);
        painter.setBrush(blossoms[i % 4]);
        painter.drawEllipse(QPointF(x, y), 1.6, 1.6);
    }
}

// All measures are fractions of the size, taken from the foot upwards. The crown reaches down to
// 0.3 of the size and the trunk up to 0.35, so the crown, painted second, covers the joint.
void paintTree(QPainter& painter, double x, double foot, double size)
{
    painter.setBrush(QColor("#4a3222"));
    painter.drawRect(QRectF(x - size * 0.08, foot - size * 0.35, size * 0.16, size * 0.35));
    QPainterPath crown;
    crown.moveTo(x, foot - size * 1.4);
    crown.lineTo(x + size * 0.45, foot - size * 0.3);
    crown.lineTo(x - size * 0.45, foot - size * 0.3);
    crown.closeSubpath();
    painter.setBrush(QColor("#1e5b34"));
    painter.drawPath(crown);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Painted from back to front, since each layer covers part of the one before.
    paintSky(painter);
    paintRidge(painter, kHorizon, 110, 0.4, QColor("#8d7fd6"), QColor("#c996c8"));
    paintRidge(painter, kHorizon, 70, 2.1, QColor("#5a63a8"), QColor("#8e7bb0"));
    paintRidge(painter, kHorizon + 8, 30, 4.2, QColor("#3f8f4a"), QColor("#2d6b3d"));
    paintMeadow(painter);
    // Remainders of x vary the trees a little: the one at 40 gets its foot at 255 and size 41, the
    // one at 380 gets 252 and 40.
    for (const double x : {40.0, 62.0, 380.0, 405.0, 420.0})
        paintTree(painter, x, 250 + std::fmod(x, 7), 34 + std::fmod(x, 11));
    // Ends painting before the image is read for writing.
    painter.end();

    // The folder has to exist already; if the file cannot be opened, write() fails and the program
    // returns 1.
    QImageWriter writer(QDir(folder).filePath(QStringLiteral("reticle_sample.jpg")), "jpeg");
    writer.setQuality(88);
    writer.setProgressiveScanWrite(true);
    if (!writer.write(image)) {
        QTextStream(stderr) << writer.errorString() << '\n';
        return 1;
    }
    return 0;
}
