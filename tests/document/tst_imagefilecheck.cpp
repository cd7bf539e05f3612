#include "documentmanager.h"
#include "imagefilecheck.h"
#include "logger.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

namespace {

constexpr qint64 kGiB = 1024LL * 1024 * 1024;
constexpr qint64 kMiB = 1024 * 1024;

// A file that counts the bytes read from it.
class CountedFile : public QFile
{
public:
    using QFile::QFile;
    qint64 bytesRead = 0;

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 read = QFile::readData(data, maxSize);
        bytesRead += qMax<qint64>(read, 0);
        return read;
    }
};

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray body = type + data;
    const auto crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return bigEndian32(quint32(data.size())) + body + bigEndian32(crc);
}

// A PNG of the size and pixel layout whose data chunk holds the rows (a filter byte and zeros each)
// deflated at the best compression, cut to dataSize bytes when it is given.
QByteArray zeroPng(const QSize& size, quint8 depth, quint8 colorType, int channels, qsizetype dataSize = -1)
{
    QByteArray header = bigEndian32(quint32(size.width())) + bigEndian32(quint32(size.height()));
    header += QByteArray(1, char(depth)) + QByteArray(1, char(colorType)) + QByteArray(3, '\0');
    const qsizetype rowBytes = 1 + (qsizetype(size.width()) * depth * channels + 7) / 8;
    const QByteArray rows(rowBytes * size.height(), '\0');
    QByteArray data(qsizetype(compressBound(uLong(rows.size()))), '\0');
    auto dataLength = uLongf(data.size());
    compress2(reinterpret_cast<Bytef*>(data.data()), &dataLength, reinterpret_cast<const Bytef*>(rows.constData()),
              uLong(rows.size()), Z_BEST_COMPRESSION);
    data.truncate(qsizetype(dataLength));
    if (dataSize >= 0)
        data.truncate(dataSize);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data)
        + pngChunk("IEND", QByteArray());
}

QByteArray smallJpeg()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(&buffer, "JPEG");
    return buffer.data();
}

// The JPEG with a hole of the size (zero bytes on reading, nothing on disk) after its first segment.
bool writeJpegWithHoleInside(QFile& file, const QByteArray& jpeg, qint64 hole)
{
    const qsizetype firstSegmentEnd = 4 + qFromBigEndian<quint16>(jpeg.constData() + 4);
    return file.write(jpeg.left(firstSegmentEnd)) == firstSegmentEnd && file.seek(firstSegmentEnd + hole)
        && file.write(jpeg.mid(firstSegmentEnd)) == jpeg.size() - firstSegmentEnd;
}

// The JPEG with comment segments of the largest length, filling the size, after its start marker; only
// their heads are written.
bool writeJpegWithComments(QFile& file, const QByteArray& jpeg, qint64 size)
{
    constexpr qint64 kSegment = 2 + 0xffff;
    const QByteArray head("\xff\xfe\xff\xff", 4);
    qint64 at = 2;
    if (file.write(jpeg.left(2)) != 2)
        return false;
    for (; at + kSegment <= 2 + size; at += kSegment) {
        if (!file.seek(at) || file.write(head) != head.size())
            return false;
    }
    return file.seek(at) && file.write(jpeg.mid(2)) == jpeg.size() - 2;
}

}

// Whether an image file holds its whole image is read from its structure, never more of the file than
// that needs: data too short for the pixels its header declares is damage, and so is a JPEG whose
// segments or scans run far past its image.
class TestImageFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Critical;
        QVERIFY(m_dir.isValid());
    }

    void pngDataMustHoldItsPixels_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QString>("damage");
        const QString tooLittle = QStringLiteral("it holds too little image data for its size");
        QTest::newRow("16-bit 8192x8192, 100 bytes of image data")
            << zeroPng(QSize(8192, 8192), 16, 6, 4, 100) << tooLittle;
        QTest::newRow("8-bit grey 4096x4096, half its best-compressed data")
            << zeroPng(QSize(4096, 4096), 8, 0, 1, 8000) << tooLittle;
        QTest::newRow("8-bit grey 4096x4096 of zeros at the best compression")
            << zeroPng(QSize(4096, 4096), 8, 0, 1) << QString();
        QTest::newRow("1-bit 8192x8192 of zeros at the best compression")
            << zeroPng(QSize(8192, 8192), 1, 0, 1) << QString();
    }

    void pngDataMustHoldItsPixels()
    {
        QFETCH(QByteArray, png);
        QFETCH(QString, damage);
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(ImageFileCheck::damage(buffer), damage);
    }

    // The image is refused, naming the file, and no document opens blank.
    void shortPngDataIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("deep.png"));
        QFile file(path);
        const QByteArray png = zeroPng(QSize(8192, 8192), 16, 6, 4, 100);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        file.close();
        DocumentManager manager(nullptr);
        QSignalSpy failed(&manager, &DocumentManager::documentLoadError);
        QCOMPARE(manager.createDocumentFromImage(path), nullptr);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(),
                 QStringLiteral("The image \"deep.png\" cannot be opened: it holds too little image data for its size"));
    }

    // Files of gigabytes, sparse on disk.
    void jpegIsReadOnlyAsFarAsItsImage_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<qint64>("mostRead");
        const QString tooLarge = QStringLiteral("it holds far more bytes than its image");
        QTest::newRow("4 GiB after the end marker") << "after" << QString() << kMiB;
        QTest::newRow("4 GiB of stray bytes between segments") << "inside" << tooLarge << 4 * kMiB;
        QTest::newRow("1 GiB of comment segments") << "comments" << tooLarge << 128 * kMiB;
        QTest::newRow("2 MiB of comment segments") << "few comments" << QString() << 4 * kMiB;
    }

    void jpegIsReadOnlyAsFarAsItsImage()
    {
        QFETCH(QString, layout);
        QFETCH(QString, damage);
        QFETCH(qint64, mostRead);
        const QByteArray jpeg = smallJpeg();
        const QString path = m_dir.filePath(QStringLiteral("padded.jpg"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (layout == QLatin1String("after"))
                QVERIFY(file.write(jpeg) == jpeg.size() && file.resize(jpeg.size() + 4 * kGiB));
            else if (layout == QLatin1String("inside"))
                QVERIFY(writeJpegWithHoleInside(file, jpeg, 4 * kGiB));
            else
                QVERIFY(writeJpegWithComments(file, jpeg, layout == QLatin1String("comments") ? kGiB : 2 * kMiB));
        }
        CountedFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QCOMPARE(ImageFileCheck::damage(file), damage);
        QVERIFY2(file.bytesRead <= mostRead, qPrintable(QString::number(file.bytesRead)));
        file.close();
        QVERIFY(QFile::remove(path));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestImageFileCheck)
#include "tst_imagefilecheck.moc"
