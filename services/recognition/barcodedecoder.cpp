/*
 * Finds barcodes in an image with the ZXing library and returns their text, format name and box.
 * decode() makes a grey image and runs decodePass() on it; if the histogram asks for it, a second
 * pass runs on a copy with large dark areas painted white, and its results are added after the
 * first. Each pass reads the image and, while there is room, its negative, so one decode makes two
 * to four library reads at most. The define must stay above the library's header: it makes text()
 * return the UTF-8 std::string that readCodes() converts.
 */
#define ZX_USE_UTF8

#include "barcodedecoder.h"

#include "backgroundlift.h"
#include "barcodedecodeprofile.h"
#include "greylevelhistogram.h"
#include "logger.h"

#include <QElapsedTimer>
#include <QHash>

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("BarcodeDecoder");
// Shared by the two reads of a pass, so a decode with a lifted pass can ask for up to 64 in total.
// readCodes() narrows it to uint8_t, so it must not exceed 255.
constexpr int kMostSymbolsPerPass = 32;

// Runs the step, adding its time to slot when a profile is kept.
template<typename Step>
auto timed(qint64* slot, Step&& step)
{
    // Without a profile the step runs with no timer. With one the time is added to the slot, so
    // the inversions of both passes sum up in one field.
    if (!slot)
        return step();
    QElapsedTimer timer;
    timer.start();
    auto result = step();
    *slot += timer.nsecsElapsed();
    return result;
}

QString displayName(ZXing::BarcodeFormat format)
{
    using ZXing::BarcodeFormat;
    static const QHash<BarcodeFormat, QString> names = {
        {BarcodeFormat::QRCode, QStringLiteral("QR Code")},
        {BarcodeFormat::MicroQRCode, QStringLiteral("Micro QR Code")},
        {BarcodeFormat::DataMatrix, QStringLiteral("Data Matrix")},
        {BarcodeFormat::Aztec, QStringLiteral("Aztec")},
        {BarcodeFormat::PDF417, QStringLiteral("PDF417")},
        {BarcodeFormat::MaxiCode, QStringLiteral("MaxiCode")},
        {BarcodeFormat::EAN8, QStringLiteral("EAN-8")},
        {BarcodeFormat::EAN13, QStringLiteral("EAN-13")},
        {BarcodeFormat::UPCA, QStringLiteral("UPC-A")},
        {BarcodeFormat::UPCE, QStringLiteral("UPC-E")},
        {BarcodeFormat::Code39, QStringLiteral("Code 39")},
        {BarcodeFormat::Code93, QStringLiteral("Code 93")},
        {BarcodeFormat::Code128, QStringLiteral("Code 128")},
        {BarcodeFormat::Codabar, QStringLiteral("Codabar")},
        {BarcodeFormat::ITF, QStringLiteral("ITF")},
        {BarcodeFormat::DataBar, QStringLiteral("DataBar")},
        {BarcodeFormat::DataBarExpanded, QStringLiteral("DataBar Expanded")},
    };
    const auto found = names.constFind(format);
    // A format missing from the table still gets a name, the library's own.
    return found != names.constEnd() ? *found : QString::fromLatin1(ZXing::ToString(format));
}

// The upright box around the corners, which may be those of a rotated code. Corners (10,20),
// (50,22), (48,60) and (9,58) give left 9, top 20, width 41 and height 40.
QRectF cornerBox(const ZXing::Position& position)
{
    int left = position[0].x;
    int right = left;
    int top = position[0].y;
    int bottom = top;
    for (const ZXing::PointI& corner : position) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
        top = std::min(top, corner.y);
        bottom = std::max(bottom, corner.y);
    }
    return QRectF(left, top, right - left, bottom - top);
}

// Expects an 8-bit grey image and appends one time to the profile for each call, so libraryReadNs
// follows the order of the reads.
QList<BarcodeResult> readCodes(const QImage& grey, int mostSymbols, BarcodeDecodeProfile* profile)
{
    // The view does not copy the pixels, so grey must live until the read is done. The line length
    // is passed because QImage pads its rows to 4 bytes: a width of 101 takes 104.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    const auto hints = ZXing::DecodeHints()
                           .setTryHarder(true)
                           .setTryRotate(true)
                           .setTryDownscale(true)
                           .setMaxNumberOfSymbols(uint8_t(mostSymbols));
    ZXing::Results read;
    if (profile) {
        QElapsedTimer timer;
        timer.start();
        read = ZXing::ReadBarcodes(view, hints);
        profile->libraryReadNs.append(timer.nsecsElapsed());
    } else {
        read = ZXing::ReadBarcodes(view, hints);
    }
    QList<BarcodeResult> results;
    for (const ZXing::Result& code : read) {
        if (!code.isValid())
            continue;
        BarcodeResult result;
        result.setText(QString::fromStdString(code.text()));
        result.setFormat(displayName(code.format()));
        result.setBoundingRect(cornerBox(code.position()));
        results.append(result);
    }
    return results;
}

QImage inverted(const QImage& grey)
{
    QImage negative(grey.size(), QImage::Format_Grayscale8);
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* source = grey.constScanLine(y);
        uchar* row = negative.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = uchar(255 - source[x]);
    }
    return negative;
}

bool isOpaque(const QRgb* row, int width)
{
    // Starting from the alpha bits alone masks out the colours. One pixel with less than full
    // alpha clears a bit for good, so a single pass without branches answers for the whole row.
    QRgb alpha = 0xff000000;
    for (int x = 0; x < width; ++x)
        alpha &= row[x];
    return alpha == 0xff000000;
}

// Screen grabs come as 32-bit RGB, opaque; their luma (the weights the code library itself uses for colour
// input) in one pass, where Qt's general conversion works in linear light and takes ten times as long.
QImage toGrey(const QImage& image)
{
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    // The loops below read each pixel as a QRgb, which fits only these three formats; others take
    // Qt's conversion.
    if (!premultiplied && format != QImage::Format_RGB32 && format != QImage::Format_ARGB32)
        return image.convertToFormat(QImage::Format_Grayscale8);
    QImage grey(image.size(), QImage::Format_Grayscale8);
    // Creating the image can fail for lack of memory; decode() tests the result for null.
    if (grey.isNull())
        return grey;
    const int width = image.width();
    const auto luma = [](QRgb pixel) {
        // The weights add up to 1024, so the shift by 10 divides by their sum and 512 rounds to
        // the nearest level. White gives 255, and pure red gives (306 * 255 + 512) >> 10 = 76.
        return uchar((306 * qRed(pixel) + 601 * qGreen(pixel) + 117 * qBlue(pixel) + 512) >> 10);
    };
    for (int y = 0; y < image.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* row = grey.scanLine(y);
        // At full alpha premultiplied colours equal the plain ones, so opaque rows can skip the
        // costly division per pixel. The choice is made per row, so one translucent row does not
        // slow down the rest.
        if (!premultiplied || isOpaque(source, width)) {
            for (int x = 0; x < width; ++x)
                row[x] = luma(source[x]);
        } else {
            for (int x = 0; x < width; ++x)
                row[x] = luma(qUnpremultiply(source[x]));
        }
    }
    return grey;
}

}

QList<BarcodeResult> BarcodeDecoder::decode(const QImage& image)
{
    return decode(image, nullptr);
}

// The profile may be null; then only the times for the log line are taken. Results are in pass
// order, with those of the plain image first.
QList<BarcodeResult> BarcodeDecoder::decode(const QImage& image, BarcodeDecodeProfile* profile)
{
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return {};
    QElapsedTimer timer;
    timer.start();
    const QImage grey = timed(profile ? &profile->greyConversionNs : nullptr,
                              [&] { return toGrey(image); });
    if (grey.isNull())
        return {};

    QList<BarcodeResult> results = decodePass(grey, profile);
    // The timer started before the grey conversion, so this time includes it.
    const qint64 firstPassMs = timer.elapsed();

    const GreyLevelHistogram histogram =
        timed(profile ? &profile->histogramNs : nullptr, [&] { return GreyLevelHistogram(grey); });
    QString liftedCount = QStringLiteral("skipped");
    // The histogram is built even when the first pass found codes, so finding some does not
    // prevent the lifted pass.
    if (histogram.wantsLiftedPass()) {
        const BackgroundLift lift = timed(profile ? &profile->summedAreaTablesNs : nullptr,
                                          [&] { return BackgroundLift(grey, histogram); });
        const QImage lifted = timed(profile ? &profile->paintingNs : nullptr, [&] { return lift.paintedCopy(); });
        const QList<BarcodeResult> liftedResults = decodePass(lifted, profile);
        liftedCount = QString::number(liftedResults.size());
        results += liftedResults;
    }

    KLOG_DEBUG(kCategory, QStringLiteral("Decoded %1 symbol(s) from %2x%3 in %4 ms (pass 1: %5 ms, dark %6%, "
                                         "ink level %7, lifted pass: %8)")
                              .arg(results.size())
                              .arg(image.width())
                              .arg(image.height())
                              .arg(timer.elapsed())
                              .arg(firstPassMs)
                              .arg(histogram.darkPercent())
                              .arg(histogram.inkLevel())
                              .arg(liftedCount));
    return results;
}

QList<BarcodeResult> BarcodeDecoder::decodePass(const QImage& grey, BarcodeDecodeProfile* profile)
{
    QList<BarcodeResult> results = readCodes(grey, kMostSymbolsPerPass, profile);
    // The library reads only dark codes on light ground; light codes on dark ground come from the inverse.
    if (results.size() < kMostSymbolsPerPass) {
        const QImage negative = timed(profile ? &profile->inversionNs : nullptr, [&] { return inverted(grey); });
        // Asks only for what is left of the limit: after 20 codes in the first read, 12 remain.
        // The test above keeps this number at 1 or more.
        results += readCodes(negative, kMostSymbolsPerPass - int(results.size()), profile);
    }
    return results;
}
