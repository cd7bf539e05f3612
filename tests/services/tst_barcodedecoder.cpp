/*
 * Writes barcodes into images, decodes them with BarcodeDecoder and compares the text, format and
 * position that come back. The decoder reads an image as it is and, if enough of it is dark, reads
 * it once more with large background areas painted white; the tests call this the lifted pass.
 * Whether that pass ran, and what it found, is taken from the decoder's log line, which ends in
 * "skipped" or in a number of symbols. GreyLevelHistogram and BackgroundLift, which decide and do
 * the painting, are also tested directly on small grey images.
 */
#include "backgroundlift.h"
#include "barcodedecoder.h"
#include "codeimages.h"
#include "greylevelhistogram.h"
#include "logcapture.h"
#include "logger.h"

#include <QPainter>
#include <QtTest>

using ZXing::BarcodeFormat;

// Lets the format be used as a column type in the data tables.
Q_DECLARE_METATYPE(BarcodeFormat)

namespace {

// Counts bytes that are exactly 0, so it needs an image with one byte per pixel. It goes row by
// row and stops at the width, because scan lines may be padded at the end.
qint64 blackPixels(const QImage& code)
{
    qint64 count = 0;
    for (int y = 0; y < code.height(); ++y) {
        const uchar* row = code.constScanLine(y);
        count += std::count(row, row + code.width(), uchar(0));
    }
    return count;
}

QImage greyImage(const QSize& size, int grey)
{
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(grey);
    return image;
}

// The histogram is taken from the same image that is painted, as the grey levels it classes as
// background are those of that image.
QImage lifted(const QImage& grey)
{
    return BackgroundLift(grey, GreyLevelHistogram(grey)).paintedCopy();
}

bool allPixels(const QImage& grey, const QRect& area, int value)
{
    // QRect::bottom() and right() are the last row and column inside the area, hence the inclusive
    // limits. An empty area passes, as there is nothing to compare.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (grey.constScanLine(y)[x] != value)
                return false;
        }
    }
    return true;
}

// Gives an empty string unless there is exactly one such line, so a decode that logs twice fails
// the callers' comparisons just like one that logs nothing.
QString decodeLogLine(const LogCapture& log)
{
    const QStringList lines = log.linesWith(QStringLiteral("[BarcodeDecoder] Decoded"));
    return lines.size() == 1 ? lines.first() : QString();
}

}

class TestBarcodeDecoder : public QObject
{
    Q_OBJECT

private slots:
    // The tests read a log line of the decoder, so the logger is opened down to Debug before the
    // first of them.
    void initTestCase() { Logger::s_logLevel = Logger::Debug; }

    void readsEveryWrittenFormat_data()
    {
        QTest::addColumn<BarcodeFormat>("format");
        // What is handed to the writer. It differs from the expected text where the symbology adds
        // or drops characters.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");

        const QSize square(200, 200);
        const QSize wide(400, 100);
        QTest::newRow("QR") << BarcodeFormat::QRCode << "https://example.com/a" << square
                            << "https://example.com/a" << "QR Code";
        QTest::newRow("Data Matrix") << BarcodeFormat::DataMatrix << "Data Matrix text" << square << "Data Matrix text"
                                     << "Data Matrix";
        // The library finds a small Aztec symbol only when it fills the image.
        QTest::newRow("Aztec") << BarcodeFormat::Aztec << "Aztec text" << QSize(300, 300) << "Aztec text" << "Aztec";
        QTest::newRow("PDF417") << BarcodeFormat::PDF417 << "PDF417 text" << QSize(400, 150) << "PDF417 text"
                                << "PDF417";
        QTest::newRow("Code 128") << BarcodeFormat::Code128 << "Code128-text" << wide << "Code128-text" << "Code 128";
        QTest::newRow("Code 39") << BarcodeFormat::Code39 << "CODE39" << wide << "CODE39" << "Code 39";
        QTest::newRow("Code 93") << BarcodeFormat::Code93 << "CODE93" << wide << "CODE93" << "Code 93";
        // The letters A and B are the start and stop characters. They are drawn but are not part
        // of the text read back.
        QTest::newRow("Codabar") << BarcodeFormat::Codabar << "A123456B" << wide << "123456" << "Codabar";
        // Seven digits go in and eight come out, as the writer adds the check digit. Weighted 3
        // and 1 in turn, 9638507 sums to 86, and 4 completes it to 90. The EAN-13, UPC-A and UPC-E
        // rows gain a digit in the same way.
        QTest::newRow("EAN-8") << BarcodeFormat::EAN8 << "9638507" << QSize(300, 100) << "96385074" << "EAN-8";
        QTest::newRow("EAN-13") << BarcodeFormat::EAN13 << "978020137962" << QSize(300, 100) << "9780201379624"
                                << "EAN-13";
        QTest::newRow("UPC-A") << BarcodeFormat::UPCA << "03600029145" << QSize(300, 100) << "036000291452"
                               << "UPC-A";
        QTest::newRow("UPC-E") << BarcodeFormat::UPCE << "0123456" << QSize(300, 100) << "01234565" << "UPC-E";
        // These fourteen digits already include the check digit, so they come back unchanged.
        QTest::newRow("ITF") << BarcodeFormat::ITF << "00012345678905" << wide << "00012345678905" << "ITF";
    }

    void readsEveryWrittenFormat()
    {
        QFETCH(BarcodeFormat, format);
        QFETCH(QString, input);
        QFETCH(QSize, size);
        QFETCH(QString, text);
        QFETCH(QString, name);

        // The page is much larger than the code to keep the dark share low. A 200 x 200 code
        // covers 40000 of 400000 pixels, so even solid black would be 10 %, below the 15 % at
        // which the second pass would read the code again and spoil the count of one.
        QImage page = CodeImages::page(QSize(800, 500), 255);
        const QRect drawn = CodeImages::drawOn(page, CodeImages::code(format, input, size), QPoint(150, 120));
        const QList<BarcodeResult> results = BarcodeDecoder::decode(page);

        QCOMPARE(results.size(), 1);
        const BarcodeResult& result = results.first();
        QCOMPARE(result.text(), text);
        QCOMPARE(result.format(), name);
        // Holds for the QR row too, whose text is a web address: the decoder leaves the url empty
        // and does not derive it from the text.
        QVERIFY(result.url().isEmpty());
        // The corner box lies on the drawn code, in pixels of the page.
        const QRectF box = result.boundingRect();
        // One pixel of tolerance on each side. The half-width check that follows rules out a box
        // that lies inside the code but has collapsed.
        QVERIFY2(QRectF(drawn).adjusted(-1, -1, 1, 1).contains(box), qPrintable(QDebug::toString(box)));
        QVERIFY(box.width() >= drawn.width() / 2.0);
        // The box must start and end on whole pixels, although it is held in floating point.
        QCOMPARE(box.x(), std::floor(box.x()));
        QCOMPARE(box.height(), std::floor(box.height()));
    }

    void readsEveryPixelFormat_data()
    {
        QTest::addColumn<QImage::Format>("format");
        QTest::addColumn<int>("alpha");
        QTest::newRow("RGB32") << QImage::Format_RGB32 << 255;
        QTest::newRow("ARGB32, translucent") << QImage::Format_ARGB32 << 128;
        QTest::newRow("premultiplied, opaque") << QImage::Format_ARGB32_Premultiplied << 255;
        QTest::newRow("premultiplied, translucent") << QImage::Format_ARGB32_Premultiplied << 128;
        QTest::newRow("RGB888") << QImage::Format_RGB888 << 255;
        QTest::newRow("grey") << QImage::Format_Grayscale8 << 255;
        QTest::newRow("indexed") << QImage::Format_Indexed8 << 255;
    }

    void readsEveryPixelFormat()
    {
        QFETCH(QImage::Format, format);
        QFETCH(int, alpha);
        const QImage code = CodeImages::code(BarcodeFormat::QRCode, QStringLiteral("any format"), QSize(200, 200));
        // Light grey that a translucent pixel left premultiplied would turn dark, and the log would show it.
        QImage page(QSize(300, 300), QImage::Format_ARGB32);
        // Ground and modules share one alpha value, so only the treatment of translucency can
        // change the greys. At alpha 128 a premultiplied 200 is stored as about 100.
        page.fill(QColor(200, 200, 200, alpha));
        for (int y = 0; y < code.height(); ++y) {
            for (int x = 0; x < code.width(); ++x) {
                // Two greys only, 200 and 20, so that the indexed format can hold them without
                // loss.
                const int grey = code.constScanLine(y)[x] ? 200 : 20;
                page.setPixelColor(50 + x, 50 + y, QColor(grey, grey, grey, alpha));
            }
        }
        // The expected share counts the code's black modules alone, over the 90000 pixels of the
        // page. The light grey has to stay out of it in every format.
        const QString dark = QString::number(qRound(100.0 * double(blackPixels(code)) / (300 * 300)));
        LogCapture log;
        // Dark enough for the lifted pass, which reads the code again.
        const QList<BarcodeResult> results = BarcodeDecoder::decode(page.convertToFormat(format));
        QVERIFY2(decodeLogLine(log).contains(QStringLiteral(", dark %1%,").arg(dark)), qPrintable(decodeLogLine(log)));
        QCOMPARE(results.size(), 2);
        for (const BarcodeResult& result : results)
            QCOMPARE(result.text(), QStringLiteral("any format"));
    }

    // Inverting the image turns the quiet zone black as well, so it merges with the black page.
    void readsLightCodeOnDarkGround()
    {
        QImage code = CodeImages::code(BarcodeFormat::QRCode, QStringLiteral("white on black"), QSize(200, 200));
        code.invertPixels();
        QImage page = CodeImages::page(QSize(600, 400), 0);
        CodeImages::drawOn(page, code, QPoint(100, 100));

        const QList<BarcodeResult> results = BarcodeDecoder::decode(page);
        // The count is left open, since a page this dark may yield the same code from both passes.
        // The first result is enough.
        QVERIFY(!results.isEmpty());
        QCOMPARE(results.first().text(), QStringLiteral("white on black"));
        QCOMPARE(results.first().format(), QStringLiteral("QR Code"));
    }

    void liftedPassReadsBlackCodeOnDarkGreyPage()
    {
        // The code without its quiet zone, straight on the page: the page reaches up to its finder patterns.
        QImage code = CodeImages::code(BarcodeFormat::QRCode, QStringLiteral("ink on grey"), QSize(1, 1), 0);
        // The writer is asked for the smallest image without a margin, which is then enlarged
        // eight times. Fast transformation copies pixels without blending, so the image keeps pure
        // black and white and the ink count below is exact.
        code = code.scaled(code.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // A page on which the code's black modules are 2 % of the pixels.
        const qint64 black = blackPixels(code);
        const int width = 1000;
        // Makes the page 50 times as large as the black area. With 14000 black pixels the height
        // is 14000 * 50 / 1000 = 700, and 14000 of 700000 pixels is 2 %.
        const int height = int(black * 50 / width);
        QImage page = CodeImages::page(QSize(width, height), 40);
        const QPoint at((width - code.width()) / 2, (height - code.height()) / 2);
        CodeImages::drawOn(page, code, at);

        const QImage grey = page.convertToFormat(QImage::Format_Grayscale8);
        const GreyLevelHistogram histogram(grey);
        QCOMPARE(histogram.inkLevel(), 0);
        QVERIFY(histogram.isBackground(40));
        // Pins the border between ink and background: with ink at level 0, grey 8 still belongs to
        // the ink and 9 does not.
        QVERIFY(!histogram.isBackground(8));
        QVERIFY(histogram.isBackground(9));

        const QImage copy = lifted(grey);
        // The strips above and to the left of the code must be painted right up to its edge.
        QVERIFY(allPixels(copy, QRect(0, 0, width, at.y()), 255));
        QVERIFY(allPixels(copy, QRect(0, 0, at.x(), height), 255));
        // The ink keeps its grey except in a one-pixel rim next to painted background.
        for (int y = at.y() + 1; y < at.y() + code.height() - 1; ++y) {
            for (int x = at.x() + 1; x < at.x() + code.width() - 1; ++x) {
                if (allPixels(grey, QRect(x - 1, y - 1, 3, 3), 0))
                    QCOMPARE(int(copy.constScanLine(y)[x]), 0);
            }
        }

        LogCapture log;
        const QList<BarcodeResult> results = BarcodeDecoder::decode(page);
        // One result here together with "lifted pass: 1" in the log means that the first pass
        // found nothing and the lifted pass alone read the code.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results.first().text(), QStringLiteral("ink on grey"));
        const QString dark = QString::number(histogram.darkPercent());
        const QString line = decodeLogLine(log);
        QVERIFY2(line.endsWith(QStringLiteral("dark %1%, ink level 0, lifted pass: 1)").arg(dark)), qPrintable(line));
        QVERIFY(histogram.darkPercent() >= 90);
    }

    void liftedPassRunsFromFifteenPercentDark_data()
    {
        QTest::addColumn<int>("darkPixels");
        QTest::addColumn<QString>("liftedPass");
        // 1500 of 10000 pixels is exactly the limit, and it is included. The 0 at the end means
        // that the pass ran and found nothing, unlike "skipped" in the next row.
        QTest::newRow("15 %") << 1500 << "dark 15%, ink level -1, lifted pass: 0)";
        // 14.99 % is logged as 15 but does not start the pass, so the decision must not be made on
        // the rounded figure.
        QTest::newRow("one pixel fewer") << 1499 << "dark 15%, ink level -1, lifted pass: skipped)";
    }

    void liftedPassRunsFromFifteenPercentDark()
    {
        QFETCH(int, darkPixels);
        QFETCH(QString, liftedPass);
        QImage image = greyImage(QSize(100, 100), 255);
        // Fills whole rows from the top: 1500 pixels are rows 0 to 14, and 1499 leave the last
        // pixel of row 14 white.
        for (int i = 0; i < darkPixels; ++i)
            image.setPixel(i % 100, i / 100, 109);

        LogCapture log;
        QVERIFY(BarcodeDecoder::decode(image).isEmpty());
        const QString line = decodeLogLine(log);
        QVERIFY2(line.contains(QStringLiteral("Decoded 0 symbol(s) from 100x100 in ")), qPrintable(line));
        QVERIFY2(line.endsWith(liftedPass), qPrintable(line));
    }

    void largeBackgroundAreasArePainted_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("painted");
        // The stripe stands free between white on both sides and needs a width of 25 to be
        // painted, whereas a band at the image edge needs a depth of 13. That fits a window of 25
        // centred on the edge row, with 12 of its rows outside the image.
        QTest::newRow("stripe 24 wide") << QRect(38, 0, 24, 100) << false;
        QTest::newRow("stripe 25 wide") << QRect(38, 0, 25, 100) << true;
        QTest::newRow("top band 12 deep") << QRect(0, 0, 100, 12) << false;
        QTest::newRow("top band 13 deep") << QRect(0, 0, 100, 13) << true;
    }

    void largeBackgroundAreasArePainted()
    {
        QFETCH(QRect, area);
        QFETCH(bool, painted);
        // Over 10 % of the image, so the dark grey is background, not ink.
        QImage image = greyImage(QSize(100, 100), 255);
        // The temporary painter is destroyed at the end of the statement, so the drawing is
        // finished before the histogram reads the image.
        QPainter(&image).fillRect(area, QColor(60, 60, 60));
        // Checked first, because an area taken for ink would stay unpainted whatever its size and
        // the narrow rows would pass for the wrong reason.
        QVERIFY(GreyLevelHistogram(image).isBackground(60));

        const QImage copy = lifted(image);
        QVERIFY(allPixels(copy, area, painted ? 255 : 60));
    }

    void allBlackHasNoInkAndLiftsToWhite()
    {
        const QImage black = greyImage(QSize(64, 48), 0);
        const GreyLevelHistogram histogram(black);
        // -1 stands for no ink level. A single grey covering the image is background, even when it
        // is black.
        QCOMPARE(histogram.inkLevel(), -1);
        QVERIFY(histogram.wantsLiftedPass());
        // With no ink to preserve, the whole image must turn white, right up to its edges.
        QVERIFY(allPixels(lifted(black), black.rect(), 255));

        LogCapture log;
        QVERIFY(BarcodeDecoder::decode(black).isEmpty());
        QVERIFY(decodeLogLine(log).endsWith(QStringLiteral("dark 100%, ink level -1, lifted pass: 0)")));
    }

    void allWhiteSkipsLiftedPass()
    {
        LogCapture log;
        QVERIFY(BarcodeDecoder::decode(CodeImages::page(QSize(320, 200), 255)).isEmpty());
        const QString line = decodeLogLine(log);
        QVERIFY2(line.contains(QStringLiteral("[BarcodeDecoder] Decoded 0 symbol(s) from 320x200 in ")), qPrintable(line));
        // A blank page must not cost a second decode.
        QVERIFY2(line.endsWith(QStringLiteral("dark 0%, ink level -1, lifted pass: skipped)")), qPrintable(line));
    }

    void refusesTooSmallImagesSilently_data()
    {
        QTest::addColumn<QImage>("image");
        // A null image has no pixels at all, so it has to be turned away before its data is read.
        QTest::newRow("null") << QImage();
        QTest::newRow("1x1") << CodeImages::page(QSize(1, 1), 255);
        QTest::newRow("1x100") << CodeImages::page(QSize(1, 100), 255);
        QTest::newRow("100x1") << CodeImages::page(QSize(100, 1), 255);
    }

    void refusesTooSmallImagesSilently()
    {
        QFETCH(QImage, image);
        LogCapture log;
        QVERIFY(BarcodeDecoder::decode(image).isEmpty());
        // Refusal happens without the usual summary line, so the log must hold nothing from the
        // decoder.
        QCOMPARE(log.linesWith(QStringLiteral("BarcodeDecoder")), QStringList());
    }

    void codeFoundByBothPassesComesTwice()
    {
        // A code on its own white ground, on a dark page: read as it is, and again once the page is lifted.
        QImage page = CodeImages::page(QSize(600, 600), 60);
        CodeImages::drawOn(page, CodeImages::code(BarcodeFormat::QRCode, QStringLiteral("twice"), QSize(200, 200)),
                           QPoint(200, 200));

        LogCapture log;
        const QList<BarcodeResult> results = BarcodeDecoder::decode(page);
        // The decoder does not merge equal results from its two passes, so callers must expect the
        // same code twice.
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].text(), QStringLiteral("twice"));
        QCOMPARE(results[1].text(), QStringLiteral("twice"));
        QVERIFY(decodeLogLine(log).endsWith(QStringLiteral("lifted pass: 1)")));
    }
};

QTEST_MAIN(TestBarcodeDecoder)
#include "tst_barcodedecoder.moc"
