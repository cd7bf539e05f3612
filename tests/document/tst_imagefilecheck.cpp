#include "documentmanager.h"
#include "documenttestsupport.h"
#include "imagefilecheck.h"
#include "logger.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentTestSupport;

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
            << zeroPng(QSize(8192, 8192), 16, 6, 100) << tooLittle;
        QTest::newRow("8-bit grey 4096x4096, half its best-compressed data")
            << zeroPng(QSize(4096, 4096), 8, 0, 8000) << tooLittle;
        QTest::newRow("8-bit grey 4096x4096 of zeros at the best compression")
            << zeroPng(QSize(4096, 4096), 8, 0) << QString();
        QTest::newRow("1-bit 8192x8192 of zeros at the best compression")
            << zeroPng(QSize(8192, 8192), 1, 0) << QString();
    }

    void pngDataMustHoldItsPixels()
    {
        QFETCH(QByteArray, png);
        QFETCH(QString, damage);
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(ImageFileCheck::check(buffer).damage, damage);
    }

    // The image is refused, naming the file, and no document opens blank.
    void shortPngDataIsRefused()
    {
        const QString path = m_dir.filePath(QStringLiteral("deep.png"));
        QFile file(path);
        const QByteArray png = zeroPng(QSize(8192, 8192), 16, 6, 100);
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
        QTest::newRow("4 GiB of stray bytes, 16384x16384 declared") << "large inside" << tooLarge << 4 * kMiB;
        QTest::newRow("1 GiB of comment segments") << "comments" << tooLarge << 128 * kMiB;
        QTest::newRow("2 MiB of comment segments") << "few comments" << QString() << 4 * kMiB;
    }

    void jpegIsReadOnlyAsFarAsItsImage()
    {
        QFETCH(QString, layout);
        QFETCH(QString, damage);
        QFETCH(qint64, mostRead);
        const QString path = m_dir.filePath(QStringLiteral("padded.jpg"));
        const qint64 padding = layout == QLatin1String("few comments") ? 2 * kMiB
                             : layout == QLatin1String("comments")     ? kGiB
                                                                        : 4 * kGiB;
        const QSize declared = layout.startsWith(QLatin1String("large")) ? QSize(16384, 16384) : QSize();
        QVERIFY(writePaddedJpeg(path, layout.section(QLatin1Char(' '), -1), padding, declared));
        CountedFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        const ImageFileCheck::Finding check = ImageFileCheck::check(file);
        QCOMPARE(check.damage, damage);
        QCOMPARE(check.excess, !damage.isEmpty());
        QVERIFY2(file.bytesRead <= mostRead, qPrintable(QString::number(file.bytesRead)));
        file.close();
        QVERIFY(QFile::remove(path));
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestImageFileCheck)
#include "tst_imagefilecheck.moc"
