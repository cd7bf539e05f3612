/*
 * Draws known text and measures how much of one picture's edge structure another keeps. For the
 * measure, each picture becomes grey levels, then gradient magnitudes, and the two lists are
 * correlated pixel by pixel. The drawing and the word list both start from the same lines, so the
 * words looked for are the words drawn.
 */
#include "textprobe.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<double> greyLevels(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::vector<double> levels(size_t(grey.width()) * size_t(grey.height()));
    for (int row = 0; row < grey.height(); ++row) {
        // QImage pads its rows to four bytes, so each row is fetched by its own scan line; the
        // result is packed without padding.
        const uchar* line = grey.constScanLine(row);
        for (int column = 0; column < grey.width(); ++column)
            levels[size_t(row) * size_t(grey.width()) + size_t(column)] = line[column];
    }
    return levels;
}

// Sobel magnitudes of the inner pixels.
std::vector<double> gradientMagnitudes(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    const std::vector<double> grey = greyLevels(image);
    const auto at = [&](int x, int y) { return grey[size_t(y) * size_t(width) + size_t(x)]; };
    std::vector<double> magnitudes;
    // The clamp matters for a width or height of 1, where the negative difference would turn into
    // a huge size_t.
    magnitudes.reserve(size_t(std::max(0, width - 2)) * size_t(std::max(0, height - 2)));
    for (int y = 1; y + 1 < height; ++y) {
        for (int x = 1; x + 1 < width; ++x) {
            const double gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1)
                - 2 * at(x - 1, y) - at(x - 1, y + 1);
            const double gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1)
                - 2 * at(x, y - 1) - at(x + 1, y - 1);
            // The length drops the direction, so dark on light scores like light on dark. An
            // upright step from 0 to 255 gives gx 1020, gy 0 and a magnitude of 1020.
            magnitudes.push_back(std::hypot(gx, gy));
        }
    }
    return magnitudes;
}

} // namespace

namespace TextProbe {

QStringList lines(bool paragraph)
{
    if (!paragraph)
        return {QStringLiteral("Secret: password=hunter2")};
    return {QStringLiteral("Secret: password=hunter2"), QStringLiteral("Account 4711 0815 for Margaret"),
            QStringLiteral("ssh deploy@production.example"), QStringLiteral("Balance 92,340.17 on Friday")};
}

QStringList words(bool paragraph)
{
    // Punctuation splits a run and short pieces are dropped: "password=hunter2" gives two words,
    // while "92,340.17" gives only "340".
    static const QRegularExpression word(QStringLiteral("[A-Za-z0-9]{3,}"));
    QStringList found;
    for (const QString& line : lines(paragraph)) {
        for (auto match = word.globalMatch(line); match.hasNext();)
            found.append(match.next().captured());
    }
    return found;
}

QImage render(int pixelSize, bool paragraph)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(pixelSize);
    const QFontMetrics metrics(font);
    const QStringList shown = lines(paragraph);
    int textWidth = 0;
    for (const QString& line : shown)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    // A size of 24 gives a margin of 6; sizes below 12 get the minimum of 2.
    const int margin = std::max(2, pixelSize / 4);
    QImage image(textWidth + 2 * margin, int(shown.size()) * metrics.height() + 2 * margin, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline, hence the ascent added to the top of each row.
    for (int i = 0; i < shown.size(); ++i)
        painter.drawText(margin, margin + i * metrics.height() + metrics.ascent(), shown.at(i));
    return image;
}

double edgeCorrelation(const QImage& first, const QImage& second)
{
    // Below 3 pixels there are no inner pixels, and the means would divide by zero.
    if (first.size() != second.size() || first.width() < 3 || first.height() < 3)
        return 0;
    const std::vector<double> a = gradientMagnitudes(first);
    const std::vector<double> b = gradientMagnitudes(second);
    double meanA = 0;
    double meanB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= double(a.size());
    meanB /= double(b.size());
    double covariance = 0;
    double varianceA = 0;
    double varianceB = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }
    // A picture with the same gradient everywhere, such as a plain one, has no variance to divide
    // by.
    if (varianceA <= 0 || varianceB <= 0)
        return 0;
    // Mean and scale cancel out, so magnitudes that are all half of the other picture's still give
    // 1.
    return covariance / std::sqrt(varianceA * varianceB);
}

QImage softened(const QImage& image, int radius)
{
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    // A separate image, so that texels already blurred never feed into their neighbours.
    QImage result(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            int sums[4] = {0, 0, 0, 0};
            int count = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    // Outside the picture the border texel repeats, so every pixel averages (2 *
                    // radius + 1) squared samples. With radius 1 that is 9, and at a corner the
                    // corner texel counts four times.
                    const int sx = std::clamp(x + dx, 0, source.width() - 1);
                    const int sy = std::clamp(y + dy, 0, source.height() - 1);
                    const QRgb texel = source.pixel(sx, sy);
                    sums[0] += qRed(texel);
                    sums[1] += qGreen(texel);
                    sums[2] += qBlue(texel);
                    sums[3] += qAlpha(texel);
                    ++count;
                }
            }
            // Integer division rounds each channel down.
            result.setPixel(x, y, qRgba(sums[0] / count, sums[1] / count, sums[2] / count, sums[3] / count));
        }
    }
    return result;
}

} // namespace TextProbe
