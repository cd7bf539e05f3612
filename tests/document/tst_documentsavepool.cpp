#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentsavepool.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "kescaptureformat.h"
#include "logger.h"
#include "screenlikeimage.h"
#include "ziparchive.h"

#include <QCborValue>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace {

// A document around one frame file of a colour of its own, with its own annotations and, as the editor
// gives its grab, its own picture.
struct SavedDocument
{
    std::unique_ptr<Document> document;
    QImage thumbnail;
    QString target;
};

SavedDocument savedDocument(int index, const QSize& thumbnailSize, int annotations, const QString& target)
{
    CaptureModel* capture = DocumentTestSupport::makeCapture({QSize(64, 48)}, QRect(0, 0, 64, 48));
    QImage frame(64, 48, QImage::Format_RGB32);
    frame.fill(QColor::fromHsv(index * 23 % 360, 200, 200));
    frame.save(capture->ensureTempFramesDir() + QStringLiteral("/0.png"));
    SavedDocument saved{std::make_unique<Document>(capture), screenLikeImage(thumbnailSize), target};
    QPainter(&saved.thumbnail).fillRect(QRect(index * 8 % thumbnailSize.width(), 0, 8, 8), Qt::magenta);
    for (int i = 0; i < annotations; ++i) {
        saved.document->addAnnotation(QStringLiteral("rectangle"),
                                      {{QStringLiteral("x"), index * 1000 + i}, {QStringLiteral("y"), i}});
    }
    return saved;
}

void startSave(SavedDocument& saved)
{
    saved.document->setThumbnailImage(saved.thumbnail);
    saved.document->saveAsync(saved.target);
}

// The entries the save wrote against each made alone: the annotations as the model gives them, the
// thumbnail as one encode of the picture gives it, the frame as its file holds it.
QString mismatchInArchive(const SavedDocument& saved)
{
    ZipArchive archive;
    if (!archive.openForReading(saved.target))
        return QStringLiteral("no archive");
    if (archive.readEntry(KescaptureFormat::AnnotationsEntry)
        != QCborValue(saved.document->compositionModel()->toCbor()).toCbor())
        return QStringLiteral("annotations");
    if (archive.readEntry(KescaptureFormat::ThumbnailEntry) != DocumentSerializer::encodeThumbnail(saved.thumbnail))
        return QStringLiteral("thumbnail");
    QFile frame(saved.document->captureModel()->resolveFramePath(0));
    if (!frame.open(QIODevice::ReadOnly) || archive.readEntry(KescaptureFormat::FramesPrefix + QStringLiteral("0.png"))
                                                 != frame.readAll())
        return QStringLiteral("frame");
    return {};
}

}

class TestDocumentSavePool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        Logger::s_logLevel = Logger::Error;
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void cleanup() { qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS"); }

    // Saves at once share the pool's threads, each waiting on work it fanned out: more saves than
    // threads must still finish, each with its own bytes.
    void savesAtOnceWriteTheirOwnBytes_data()
    {
        QTest::addColumn<int>("documents");
        QTest::addColumn<QSize>("thumbnailSize");
        QTest::addColumn<int>("annotations");
        QTest::newRow("two, banded thumbnails") << 2 << QSize(2048, 1152) << 0;
        QTest::newRow("two, annotations encoded in parallel") << 2 << QSize(64, 48) << 200;
        QTest::newRow("more saves than threads") << DocumentSavePool::instance()->maxThreadCount() + 2
                                                 << QSize(1024, 576) << 40;
    }

    void savesAtOnceWriteTheirOwnBytes()
    {
        QFETCH(int, documents);
        QFETCH(QSize, thumbnailSize);
        QFETCH(int, annotations);
        std::vector<SavedDocument> saved;
        for (int i = 0; i < documents; ++i)
            saved.push_back(savedDocument(i, thumbnailSize, annotations,
                                          m_dir->filePath(QStringLiteral("%1.kescapture").arg(i))));
        std::vector<std::unique_ptr<QSignalSpy>> completed;
        for (SavedDocument& document : saved) {
            completed.push_back(std::make_unique<QSignalSpy>(document.document.get(), &Document::documentSaved));
            startSave(document);
        }
        for (int i = 0; i < documents; ++i) {
            QVERIFY2(completed.at(i)->count() == 1 || completed.at(i)->wait(20000), qPrintable(QString::number(i)));
            const QString mismatch = mismatchInArchive(saved.at(i));
            QVERIFY2(mismatch.isEmpty(), qPrintable(QStringLiteral("document %1: %2").arg(i).arg(mismatch)));
        }
    }

    // When the application object goes away a save in flight finishes before the threads end; a save
    // after that runs on a pool made anew.
    void saveInFlightFinishesWhenThePoolGoes()
    {
        SavedDocument first =
            savedDocument(1, QSize(2048, 1152), 40, m_dir->filePath(QStringLiteral("first.kescapture")));
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", "100");
        startSave(first);
        QVERIFY(first.document->isWritingFile());
        DocumentSavePool::shutDown();
        QVERIFY(QFile::exists(first.target));
        QCOMPARE(mismatchInArchive(first), QString());
        QSignalSpy firstSaved(first.document.get(), &Document::documentSaved);
        QVERIFY(firstSaved.wait(5000));

        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
        SavedDocument second =
            savedDocument(2, QSize(2048, 1152), 40, m_dir->filePath(QStringLiteral("second.kescapture")));
        QSignalSpy secondSaved(second.document.get(), &Document::documentSaved);
        startSave(second);
        QVERIFY(secondSaved.wait(10000));
        QCOMPARE(mismatchInArchive(second), QString());
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

QTEST_MAIN(TestDocumentSavePool)
#include "tst_documentsavepool.moc"
