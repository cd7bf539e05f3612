#include "annotationfactory.h"
#include "captureimageprovider.h"
#include "capturestorage.h"
#include "decodedimagecache.h"
#include "document.h"
#include "documentmanager.h"
#include "logger.h"
#include "privateuserfolders.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QString kUrlPrefix = QStringLiteral("image://capture/");

QByteArray pixelHash(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4));
    return hash.result();
}

// A flat picture with a mark in each corner and a line across, written as PNG; returns its pixels' hash.
QByteArray writePicture(const QString& path, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xe0, 0x70, 0x20));
    QPainter painter(&image);
    painter.fillRect(0, 0, 7, 5, Qt::blue);
    painter.fillRect(size.width() - 3, size.height() - 9, 3, 9, Qt::green);
    painter.fillRect(0, size.height() / 2, size.width(), 1, Qt::white);
    painter.end();
    return image.save(path) ? pixelHash(image) : QByteArray();
}

QString frameKey(const CaptureModel* capture)
{
    return capture->imageProviderUrl().mid(kUrlPrefix.size());
}

bool waitForFrame(const CaptureModel* capture)
{
    return QTest::qWaitFor([capture] { return capture->imageProviderUrl().startsWith(kUrlPrefix); }, 60000);
}

qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The size a 1600x900 view draws the frame at, fitted.
QSizeF fittedInView(const QSize& frame)
{
    const double scale = qMin(1600.0 / frame.width(), 900.0 / frame.height());
    return QSizeF(frame.width() * scale, frame.height() * scale);
}

}

// An image at the opening limits, opened as a document and shown: what the view is served is reduced to
// what it draws and the decoded pictures stay within the shared budget, while a whole request, a save
// and its reopening keep every pixel.
class TestLargeFrameDecode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        Logger::s_logLevel = Logger::Warn;
        AnnotationFactory::initialize();
        CaptureStorage::applyImageAllocationLimit();
        QVERIFY(m_dir.isValid());
        QVERIFY(usePrivateUserFolders(m_home));
    }

    void openedImageIsServedReducedAndSavedWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("pixel cap 8192x8192") << QSize(8192, 8192);
        QTest::newRow("side cap 16384x4096") << QSize(16384, 4096);
    }

    void openedImageIsServedReducedAndSavedWhole()
    {
        QFETCH(QSize, size);
        const QString imagePath = m_dir.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()));
        const QByteArray original = writePicture(imagePath, size);
        QVERIFY(!original.isEmpty());

        const qint64 wholeBytes = qint64(size.width()) * size.height() * 4;
        const qint64 residentBefore = residentBytes();
        DocumentManager manager(nullptr);
        CaptureImageProvider provider;
        Document* document = manager.createDocumentFromImage(imagePath);
        QVERIFY(document);
        CaptureModel* capture = document->captureModel();
        capture->setImageProvider(&provider);
        QVERIFY(waitForFrame(capture));
        checkServedReduced(provider, capture, size);
        // Nothing holds the picture whole once it is shown.
        QVERIFY2(residentBytes() - residentBefore < wholeBytes / 2,
                 qPrintable(QStringLiteral("%1 MiB more").arg((residentBytes() - residentBefore) >> 20)));

        QSize reported;
        const QImage whole = provider.requestImage(frameKey(capture), &reported, QSize(-1, -1));
        QCOMPARE(whole.size(), size);
        QCOMPARE(pixelHash(whole), original);

        const QString target = m_dir.filePath(QStringLiteral("%1.kescapture").arg(QTest::currentDataTag()));
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        QSignalSpy failed(document, &Document::documentSaveError);
        document->saveAsync(target);
        QVERIFY(completed.wait(60000));
        QCOMPARE(failed.count(), 0);

        Document* reopened = manager.loadDocument(target);
        QVERIFY(reopened);
        CaptureModel* reopenedCapture = reopened->captureModel();
        QCOMPARE(pixelHash(reopenedCapture->getCurrentFrameImage()), original);
        reopenedCapture->setImageProvider(&provider);
        QVERIFY(waitForFrame(reopenedCapture));
        checkServedReduced(provider, reopenedCapture, size);
    }

    // A file that holds part of its image is refused, naming the file and why, or, where only the decode
    // on the worker finds the damage, opens read-protected saying so and is not saved blank.
    void damagedImageSaysSo_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("refusal");
        const QString cut = QStringLiteral("the file is cut short");
        QTest::newRow("16384x4096 png, half its image data cut") << "wide.png" << cut;
        QTest::newRow("8192x8192 png, its header alone") << "header.png" << QStringLiteral("it holds no image data");
        QTest::newRow("jpeg cut short") << "photo.jpg" << cut;
        QTest::newRow("webp cut short") << "picture.webp" << cut;
        QTest::newRow("16384x4096 png, half its data chunks left out") << "chunks.png" << QString();
    }

    void damagedImageSaysSo()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, refusal);
        const QString path = m_dir.filePath(fileName);
        QVERIFY(writeDamagedImage(path));
        DocumentManager manager(nullptr);
        QSignalSpy failed(&manager, &DocumentManager::documentLoadError);
        Document* document = manager.createDocumentFromImage(path);
        const QString name = QStringLiteral("\"%1\"").arg(fileName);
        if (!refusal.isEmpty()) {
            QCOMPARE(document, nullptr);
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(), QStringLiteral("The image %1 cannot be opened: %2").arg(name, refusal));
            return;
        }
        QVERIFY(document);
        QVERIFY(QTest::qWaitFor([document] { return document->isReadProtected(); }, 60000));
        QCOMPARE(document->loadDamage(), QStringList{QStringLiteral("The pixels of the image %1 cannot be read").arg(name)});
        const QString target = m_dir.filePath(QStringLiteral("chunks.kescapture"));
        QSignalSpy saved(document, &Document::documentSaved);
        QSignalSpy saveFailed(document, &Document::documentSaveError);
        document->saveAsync(target);
        QVERIFY(saveFailed.wait(60000));
        QCOMPARE(saved.count(), 0);
        QVERIFY(!QFile::exists(target));
    }

    // Bytes between a JPEG's segments, which cameras leave and decoders step over, are no damage.
    void strayBytesBetweenJpegSegmentsOpen()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(&buffer, "JPEG"));
        QByteArray bytes = buffer.data();
        // After the start marker and the first segment.
        const qsizetype firstSegmentEnd = 4 + qFromBigEndian<quint16>(bytes.constData() + 4);
        bytes.insert(firstSegmentEnd, QByteArray("\x00\x12\x34", 3));
        const QString path = m_dir.filePath(QStringLiteral("stray.jpg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        QVERIFY(!QImage(path).isNull());
        DocumentManager manager(nullptr);
        QSignalSpy failed(&manager, &DocumentManager::documentLoadError);
        QVERIFY(manager.createDocumentFromImage(path));
        QCOMPARE(failed.size(), 0);
    }

private:
    // The damaged file a case of damagedImageSaysSo names.
    static bool writeDamagedImage(const QString& path)
    {
        const QString fileName = QFileInfo(path).fileName();
        const QSize size = fileName == QLatin1String("header.png") ? QSize(8192, 8192)
                         : fileName.endsWith(QLatin1String(".png")) ? QSize(16384, 4096)
                                                                     : QSize(640, 480);
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x)
                line[x] = qRgb(x * 7, y * 3, (x ^ y) & 0xff);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, QFileInfo(path).suffix().toLatin1());
        writer.setCompression(1);
        if (!writer.write(image))
            return false;
        if (fileName == QLatin1String("header.png"))
            bytes = bytes.left(kPngHeaderSize) + bytes.right(kPngEndChunkSize);
        else if (fileName == QLatin1String("chunks.png"))
            bytes = withoutLaterDataChunks(bytes);
        else
            bytes.truncate(bytes.size() / 2);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    // The PNG with the second half of its data chunks left out: each chunk whole, the end chunk kept.
    static QByteArray withoutLaterDataChunks(const QByteArray& png)
    {
        QList<QByteArray> chunks;
        for (qsizetype at = 8; at + 12 <= png.size();) {
            const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
            chunks.append(png.mid(at, length + 12));
            at += length + 12;
        }
        QList<qsizetype> data;
        for (qsizetype index = 0; index < chunks.size(); ++index) {
            if (chunks.at(index).mid(4, 4) == "IDAT")
                data.append(index);
        }
        QByteArray kept = png.left(8);
        for (qsizetype index = 0; index < chunks.size(); ++index) {
            if (!data.mid(data.size() / 2).contains(index))
                kept += chunks.at(index);
        }
        return data.size() >= 2 ? kept : QByteArray();
    }

    // The signature and the header chunk, and the end chunk.
    static constexpr qsizetype kPngHeaderSize = 33;
    static constexpr qsizetype kPngEndChunkSize = 12;

    static void checkServedReduced(CaptureImageProvider& provider, const CaptureModel* capture, const QSize& size)
    {
        const QSizeF drawn = fittedInView(size);
        const QSize level = capture->frameDecodeSize(drawn);
        QVERIFY2(level.width() < size.width() / 2, qPrintable(QStringLiteral("%1x%2").arg(level.width()).arg(level.height())));
        QVERIFY(level.width() >= drawn.width() && level.height() >= drawn.height());
        QSize reported;
        const QImage shown = provider.requestImage(frameKey(capture), &reported, level);
        QCOMPARE(shown.size(), level);
        QCOMPARE(reported, size);
        QVERIFY(!provider.requestImage(frameKey(capture).section(u'?', 0, 0) + QStringLiteral("_blur"), nullptr, QSize()).isNull());
        const DecodedImageCache& cache = DecodedImageCache::shared();
        QVERIFY(cache.usedBytes() <= cache.budgetBytes());
        QVERIFY(cache.usedBytes() < qint64(size.width()) * size.height());
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

QTEST_MAIN(TestLargeFrameDecode)
#include "tst_largeframedecode.moc"
