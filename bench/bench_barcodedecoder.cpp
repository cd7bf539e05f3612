// The code decoder on 3840x2160 screen-like images: each library read's time beside the decoder's own
// work (grey conversion, histogram, summed-area tables, painting, inversion). The goal is own work under
// 20 % of the library reads' time in the same run.

#include "barcodedecodeprofile.h"
#include "barcodedecoder.h"
#include "codeimages.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

constexpr QSize kScreenSize(3840, 2160);
constexpr double kGoalPercent = 20.0;

// Window-like panels with rows of text-like strokes, in the given ground and ink greys.
QImage screenPage(int ground, int panel, int ink)
{
    QImage page(kScreenSize, QImage::Format_ARGB32_Premultiplied);
    page.fill(qRgb(ground, ground, ground + 4));
    QPainter painter(&page);
    // The fixed seed gives the same page on every start, so timings of separate runs compare. The
    // greys play no part in the draws, so the light and the dark page share one layout.
    QRandomGenerator random(11);
    for (int i = 0; i < 6; ++i) {
        // The upper bounds are exclusive: the right side stays within 2599 + 1199 = 3798 and the
        // bottom within 1399 + 699 = 2098, so each panel fits the page whole.
        const QRect window(random.bounded(0, 2600), random.bounded(0, 1400), random.bounded(600, 1200),
                           random.bounded(400, 700));
        painter.fillRect(window, QColor(panel, panel, panel + 6));
        for (int y = window.top() + 40; y < window.bottom() - 20; y += 28) {
            for (int x = window.left() + 30; x < window.right() - 80;) {
                const int word = random.bounded(20, 90);
                painter.fillRect(QRect(x, y, word, 12), QColor(ink, ink, ink));
                x += word + 14;
            }
        }
    }
    return page;
}

QImage lightPageWithCode()
{
    QImage page = screenPage(236, 250, 40);
    // Drawn last, so the code covers any panel or stroke that the random layout put there.
    CodeImages::drawOn(page, CodeImages::code(ZXing::BarcodeFormat::QRCode, "https://example.com/light", QSize(360, 360)),
                       QPoint(2900, 1500));
    return page;
}

QImage darkPageWithCode()
{
    QImage page = screenPage(30, 44, 200);
    // Dark ink straight on the dark page, without a quiet zone of its own.
    QImage code = CodeImages::code(ZXing::BarcodeFormat::QRCode, "https://example.com/dark", QSize(1, 1), 0);
    // Nearest-neighbour scaling turns each source pixel into a 10x10 block with hard edges; smooth
    // scaling would blur them with greys.
    code = code.scaled(code.size() * 10, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    CodeImages::drawOn(page, code, QPoint(2950, 1550));
    return page;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Takes a copy, so sorting leaves the caller's run order alone. An even count gives the upper of
// the two middle values: 1, 2, 3, 4 gives 3.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values[values.size() / 2];
}

void measure(const char* name, const QImage& image, int runs)
{
    QList<double> totals, reads, own, grey, histogram, tables, painting, inversion;
    QList<QList<double>> eachRead;
    qsizetype codes = 0;
    for (int run = 0; run < runs; ++run) {
        // A new profile for each run keeps one run's times out of the next one's.
        BarcodeDecodeProfile profile;
        QElapsedTimer timer;
        timer.start();
        codes = BarcodeDecoder::decode(image, &profile).size();
        totals << ms(timer.nsecsElapsed());
        reads << ms(profile.libraryReadsNs());
        own << ms(profile.ownWorkNs());
        grey << ms(profile.greyConversionNs);
        histogram << ms(profile.histogramNs);
        tables << ms(profile.summedAreaTablesNs);
        painting << ms(profile.paintingNs);
        inversion << ms(profile.inversionNs);
        // The outer index is the read's position within a decode, the inner one the run. A read
        // that first appears in a later run starts an empty list, and a run with fewer reads drops
        // the lists beyond its count.
        eachRead.resize(profile.libraryReadNs.size());
        for (qsizetype i = 0; i < profile.libraryReadNs.size(); ++i)
            eachRead[i] << ms(profile.libraryReadNs[i]);
    }
    // A ratio of two medians, which may come from different runs: 30 ms of own work beside 200 ms
    // of reads gives 15 %. With a reads median of zero the result is infinite or not a number,
    // which the comparison below reports as missed.
    const double share = 100.0 * median(own) / median(reads);
    std::printf("%s, %dx%d, median of %d runs: %lld code(s)\n", name, image.width(), image.height(), runs,
                qlonglong(codes));
    std::printf("  decode total        %8.1f ms\n", median(totals));
    std::printf("  library reads       %8.1f ms  (", median(reads));
    for (qsizetype i = 0; i < eachRead.size(); ++i)
        std::printf("%s%.1f", i ? ", " : "", median(eachRead[i]));
    std::printf(")\n");
    // The verdict uses the unrounded share, so 19.96 prints as 20.0 and still counts as met.
    std::printf("  own work            %8.1f ms  = %.1f %% of the reads (goal under %.0f %%: %s)\n", median(own), share,
                kGoalPercent, share < kGoalPercent ? "met" : "missed");
    std::printf("    grey conversion   %8.1f ms\n", median(grey));
    std::printf("    histogram         %8.1f ms\n", median(histogram));
    std::printf("    summed-area tables%8.1f ms\n", median(tables));
    std::printf("    painting          %8.1f ms\n", median(painting));
    std::printf("    inversion         %8.1f ms\n\n", median(inversion));
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Time the code decoder on 3840x2160 screen-like images."));
    parser.addHelpOption();
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per image (default 5)."),
                                        QStringLiteral("count"), QStringLiteral("5"));
    parser.addOption(runsOption);
    parser.process(app);
    // Text that is not a number converts to 0, which the lower bound raises to one run, as it does
    // negative counts.
    const int runs = std::max(1, parser.value(runsOption).toInt());

    // The page is drawn once, before any timer starts, and all runs decode that same image.
    measure("light page with a QR code", lightPageWithCode(), runs);
    measure("dark page with a code in dark ink", darkPageWithCode(), runs);
    return 0;
}
