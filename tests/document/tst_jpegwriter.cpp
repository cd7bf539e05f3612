#include "jpegthumbnaildecoder.h"
#include "jpegwriter.h"
#include "screenlikeimage.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>
#include <QThread>

namespace {

// Qt's own JPEG writer at the same quality: the reference our bytes must decode like.
QImage qtRoundTrip(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return QImage::fromData(bytes, "JPEG");
}

double meanDifference(const QImage& left, const QImage& right)
{
    const QImage a = left.convertToFormat(QImage::Format_RGB32);
    const QImage b = right.convertToFormat(QImage::Format_RGB32);
    qint64 total = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    return double(total) / (3.0 * a.width() * a.height());
}

// Restart markers in the entropy-coded data after the scan header (a 0xFF there is always stuffed or a marker).
int restartMarkers(const QByteArray& jpeg)
{
    const qsizetype scan = jpeg.indexOf(QByteArray("\xFF\xDA", 2));
    int count = 0;
    for (qsizetype at = scan + 2; at + 1 < jpeg.size(); ++at) {
        if (quint8(jpeg.at(at)) == 0xFF && (quint8(jpeg.at(at + 1)) & 0xF8) == 0xD0)
            ++count;
    }
    return count;
}

QImage translucent(const QSize& size)
{
    QImage image = screenLikeImage(size).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), (x + y) % 256);
    }
    return image;
}

}

class TestJpegWriter : public QObject
{
    Q_OBJECT

private slots:
    // Whatever the size and pixel format, the bands join into one stream that Qt's reader and the
    // thumbnailer's strict decoder (which stops at any warning, a misnumbered restart marker among them)
    // both read as the picture Qt's own writer makes.
    void encodesLikeOneWriter_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("banded");
        const QColorSpace p3(QColorSpace::DisplayP3);
        QTest::newRow("one pixel") << screenLikeImage(QSize(1, 1)) << false;
        QTest::newRow("within one MCU") << screenLikeImage(QSize(15, 13)) << false;
        QTest::newRow("thumbnail of a 4K frame") << screenLikeImage(QSize(2048, 1152)) << true;
        QTest::newRow("height off the MCU grid") << screenLikeImage(QSize(333, 1001)) << true;
        QTest::newRow("more than eight bands") << screenLikeImage(QSize(64, 2040)) << true;
        QTest::newRow("wide and low") << screenLikeImage(QSize(4000, 300)) << true;
        QTest::newRow("colour profile") << screenLikeImage(QSize(640, 480), p3) << true;
        QTest::newRow("translucent, alpha ignored") << translucent(QSize(300, 400)) << true;
        QTest::newRow("premultiplied")
            << translucent(QSize(300, 400)).convertToFormat(QImage::Format_ARGB32_Premultiplied) << true;
        QTest::newRow("24-bit rows") << screenLikeImage(QSize(301, 257)).convertToFormat(QImage::Format_RGB888) << true;
    }

    void encodesLikeOneWriter()
    {
        QFETCH(QImage, image);
        QFETCH(bool, banded);
        constexpr int quality = 85;
        const QByteArray jpeg = JpegWriter::encode(image, quality);
        QVERIFY(!jpeg.isEmpty());

        QBuffer device;
        device.setData(jpeg);
        QImageReader reader(&device, "jpeg");
        QImage decoded;
        QVERIFY2(reader.read(&decoded), qPrintable(reader.errorString()));
        QCOMPARE(decoded.size(), image.size());
        QCOMPARE(decoded.colorSpace(), image.colorSpace());
        QVERIFY2(meanDifference(decoded, qtRoundTrip(image, quality)) < 0.5,
                 qPrintable(QString::number(meanDifference(decoded, qtRoundTrip(image, quality)))));

        QCOMPARE(JpegThumbnailDecoder::readSize(jpeg), image.size());
        const QImage strict = JpegThumbnailDecoder::decode(jpeg, image.size());
        QCOMPARE(strict.size(), image.size());

        if (banded && QThread::idealThreadCount() > 1)
            QVERIFY(restartMarkers(jpeg) > 0);
        if (!banded)
            QCOMPARE(restartMarkers(jpeg), 0);
    }

    void refusesWhatItCannotEncode()
    {
        QVERIFY(JpegWriter::encode(QImage(), 85).isEmpty());
        QVERIFY(JpegWriter::encode(QImage(70000, 2, QImage::Format_RGB32), 85).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestJpegWriter)
#include "tst_jpegwriter.moc"
