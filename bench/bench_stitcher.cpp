// Stitch time and bytes copied per 1920x1080 frame as the stitched image grows to its height cap.
//
// Bytes copied are the rows written into the stitched image, plus the whole image so far whenever
// its storage moved (seen as a new pixel address while the previous image is still held).

#include "stitcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;

// Blocks of random colour and height with a one-pixel rule every few rows, so every band is unique.
QImage makePage(int height)
{
    QImage page(kFrameWidth, height, QImage::Format_ARGB32_Premultiplied);
    QRandomGenerator random(7);
    for (int top = 0; top < height;) {
        const int rows = std::min(int(random.bounded(2, 40)), height - top);
        QList<QRgb> pattern(kFrameWidth);
        for (int x = 0; x < kFrameWidth;) {
            const int run = std::min(int(random.bounded(8, 240)), kFrameWidth - x);
            std::fill_n(pattern.begin() + x, run, qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
            x += run;
        }
        for (int y = top; y < top + rows; ++y) {
            auto* line = reinterpret_cast<QRgb*>(page.scanLine(y));
            std::copy(pattern.cbegin(), pattern.cend(), line);
            if ((y - top) % 5 == 4)
                std::fill_n(line, kFrameWidth, qRgb(random.bounded(256), 0, random.bounded(256)));
        }
        top += rows;
    }
    return page;
}

struct Bucket
{
    int appends = 0;
    double totalMs = 0.0;
    double maxMs = 0.0;
    qint64 totalCopied = 0;
    qint64 maxCopied = 0;
    qint64 totalRebuild = 0;

    void add(double ms, qint64 copied, qint64 rebuild)
    {
        ++appends;
        totalMs += ms;
        maxMs = std::max(maxMs, ms);
        totalCopied += copied;
        maxCopied = std::max(maxCopied, copied);
        totalRebuild += rebuild;
    }
};

double mebibytes(qint64 bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

}

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Measures the stitcher on 1920x1080 frames."));
    parser.addHelpOption();
    const QCommandLineOption stepOption(QStringLiteral("step"), QStringLiteral("Rows scrolled per frame."),
                                        QStringLiteral("rows"), QStringLiteral("120"));
    const QCommandLineOption capOption(QStringLiteral("cap"), QStringLiteral("Height cap of the stitched image."),
                                       QStringLiteral("rows"), QStringLiteral("16384"));
    const QCommandLineOption bucketOption(QStringLiteral("bucket"), QStringLiteral("Rows of stitched height per line."),
                                          QStringLiteral("rows"), QStringLiteral("2048"));
    parser.addOptions({stepOption, capOption, bucketOption});
    parser.process(application);
    const int step = std::clamp(parser.value(stepOption).toInt(), 1, kFrameHeight - 81);
    const int cap = std::max(kFrameHeight, parser.value(capOption).toInt());
    const int bucketRows = std::max(1, parser.value(bucketOption).toInt());

    std::printf("Building a %dx%d page...\n", kFrameWidth, cap + kFrameHeight);
    const QImage page = makePage(cap + kFrameHeight);

    Stitcher::Config config;
    config.maxStitchedHeight = cap;
    Stitcher stitcher(config);
    QList<Bucket> buckets(cap / bucketRows + 1);
    Bucket total;
    QImage previous;
    for (int top = 0; stitcher.stitched().height() < cap; top += step) {
        const QImage frame = page.copy(0, std::min(top, page.height() - kFrameHeight), kFrameWidth, kFrameHeight);
        QElapsedTimer timer;
        timer.start();
        const Stitcher::AppendResult result = stitcher.appendFrame(frame);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (result != Stitcher::Seeded && result != Stitcher::Appended) {
            std::fprintf(stderr, "Unexpected %s at row %d\n", qPrintable(Stitcher::resultName(result)), top);
            return 1;
        }
        const QImage stitched = stitcher.stitched();
        const qint64 rowBytes = stitched.bytesPerLine();
        const int newRows = result == Stitcher::Seeded ? stitched.height() : stitcher.lastNewRows();
        const bool moved = !previous.isNull() && previous.constBits() != stitched.constBits();
        const qint64 copied = rowBytes * (newRows + (moved ? previous.height() : 0));
        const qint64 rebuild = rowBytes * stitched.height();
        buckets[(stitched.height() - 1) / bucketRows].add(ms, copied, rebuild);
        total.add(ms, copied, rebuild);
        previous = stitched;
    }

    std::printf("\nstep %d rows, cap %d rows, %d appends, final height %d\n\n", step, cap, total.appends,
                previous.height());
    std::printf("%-15s %7s %9s %9s %13s %13s %15s\n", "height", "appends", "mean ms", "max ms", "mean MiB cp",
                "max MiB cp", "rebuild MiB cp");
    for (int i = 0; i < buckets.size(); ++i) {
        const Bucket& bucket = buckets[i];
        if (bucket.appends == 0)
            continue;
        const QString range = QStringLiteral("%1-%2").arg(i * bucketRows + 1).arg(std::min(cap, (i + 1) * bucketRows));
        std::printf("%-15s %7d %9.2f %9.2f %13.2f %13.2f %15.2f\n", qPrintable(range), bucket.appends,
                    bucket.totalMs / bucket.appends, bucket.maxMs, mebibytes(bucket.totalCopied) / bucket.appends,
                    mebibytes(bucket.maxCopied), mebibytes(bucket.totalRebuild) / bucket.appends);
    }
    std::printf("%-15s %7d %9.2f %9.2f %13.2f %13.2f %15.2f\n", "all", total.appends, total.totalMs / total.appends,
                total.maxMs, mebibytes(total.totalCopied) / total.appends, mebibytes(total.maxCopied),
                mebibytes(total.totalRebuild) / total.appends);
    std::printf("\n\"rebuild\" is what repainting the whole image on every append would copy.\n");
    return 0;
}
