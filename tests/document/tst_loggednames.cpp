#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturehistoryimageprovider.h"
#include "capturemetadatamap.h"
#include "document.h"
#include "documentmanager.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "logcapture.h"
#include "logger.h"
#include "mediaimageprovider.h"
#include "privateuserfolders.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace DocumentTestSupport;

namespace {

// A name that, written raw, would end its line, forge one of the program's own and turn the rest of the
// line around.
const QString kHostileName = QStringLiteral("shot\n[12:00:00.000] [INFO ] [Main] forged") + QChar(0x202e) + QStringLiteral("gnp");

QByteArray cbor(const QCborMap& map)
{
    return QCborValue(map).toCbor();
}

QCborMap manifest()
{
    const QCborMap version{{QStringLiteral("major"), 1}, {QStringLiteral("minor"), 1}};
    return {{QStringLiteral("formatVersion"), version}, {QStringLiteral("minReaderVersion"), version}};
}

}

// Every name that reaches the log from a document, an image file or a request stays inside its one
// line, quoted, with its line break and right-to-left mark escaped.
class TestLoggedNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        QVERIFY(m_dir.isValid());
        QVERIFY(usePrivateUserFolders(m_home));
    }

    void namesStayOnTheirLine_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("line");
        QTest::newRow("entry named twice in the archive") << "duplicate entry" << "Archive names an entry twice, using the first: ";
        QTest::newRow("asset id") << "asset id" << "Cannot remove asset: not found: ";
        QTest::newRow("asset path") << "asset path" << "stored file name is not a bare file name: ";
        QTest::newRow("annotation id, loaded") << "annotation id" << "Loaded composition for annotation ";
        QTest::newRow("annotation id, removed") << "annotation id" << "Removed annotation: ";
        QTest::newRow("media asset requested") << "media request" << "Failed to load image for asset: ";
        QTest::newRow("image file opened") << "image file" << "Loaded image file as single frame: ";
        QTest::newRow("document saved") << "save" << "Saving document to: ";
        QTest::newRow("document saved, done") << "save" << "Document saved successfully to: ";
        QTest::newRow("saved capture's thumbnail requested") << "thumbnail request" << "requestImage [zip extract]: ";
    }

    void namesStayOnTheirLine()
    {
        QFETCH(QString, source);
        QFETCH(QString, line);
        const LogCapture log(Logger::Debug);
        feed(source);
        const QStringList written = log.linesWith(line);
        QVERIFY2(!written.isEmpty(), qPrintable(log.lines().join(QLatin1Char('\n'))));
        for (const QString& each : log.lines()) {
            QVERIFY2(!each.contains(QLatin1Char('\n')) && !each.contains(QChar(0x202e)), qPrintable(each));
            QVERIFY2(!each.startsWith(QLatin1String("[12:00:00.000]")), qPrintable(each));
        }
        // Quoted, alone, as a file name or at the end of a path.
        const QString escaped = QStringLiteral("shot\\n[12:00:00.000] [INFO ] [Main] forged\\u202egnp");
        const QString& first = written.first();
        QVERIFY2(first.contains(QLatin1Char('"') + escaped) || first.contains(QLatin1Char('/') + escaped), qPrintable(first));
        QVERIFY2(first.count(QLatin1Char('"')) >= 2, qPrintable(first));
    }

private:
    void feed(const QString& source)
    {
        const QString imagePath = m_dir.filePath(kHostileName + QStringLiteral(".png"));
        const QString documentPath = m_dir.filePath(kHostileName + QStringLiteral(".kescapture"));
        if (source == QLatin1String("duplicate entry") || source == QLatin1String("annotation id")) {
            const bool twice = source == QLatin1String("duplicate entry");
            const QCborMap record{{QStringLiteral("id"), kHostileName},
                                  {QStringLiteral("annotation"), QCborMap{{QStringLiteral("type"), QStringLiteral("rectangle")}}}};
            const QCborMap annotations{{QStringLiteral("annotations"), QCborArray{record}},
                                       {QStringLiteral("annotationOrder"), QCborArray{kHostileName}},
                                       {QStringLiteral("version"), 1}};
            Entries entries{{QStringLiteral("manifest.cbor"), cbor(manifest())},
                            {QStringLiteral("annotations.cbor"), cbor(annotations)}};
            if (twice)
                entries += {{kHostileName, QByteArray("a")}, {kHostileName, QByteArray("b")}};
            const QString path = m_dir.filePath(QStringLiteral("crafted.kescapture"));
            QVERIFY(writeArchive(path, entries));
            Document document(new CaptureModel);
            DocumentSerializer serializer;
            QVERIFY(serializer.loadDocument(&document, path));
            document.compositionModel()->removeAnnotation(kHostileName);
        } else if (source == QLatin1String("asset id")) {
            AssetManager assets;
            assets.removeAsset(kHostileName);
        } else if (source == QLatin1String("asset path")) {
            AssetManager assets;
            const QCborMap record{{QStringLiteral("assetId"), kHostileName},
                                  {QStringLiteral("filePath"), QStringLiteral("../") + kHostileName}};
            assets.fromCbor(QCborMap{{QStringLiteral("assets"), QCborArray{record}}});
        } else if (source == QLatin1String("media request")) {
            AssetManager assets;
            MediaImageProvider provider(&assets);
            QSize size;
            provider.requestImage(kHostileName, &size, QSize());
        } else if (source == QLatin1String("thumbnail request")) {
            QImage thumbnail(32, 24, QImage::Format_RGB32);
            thumbnail.fill(Qt::darkCyan);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(thumbnail.save(&buffer, "JPG"));
            QVERIFY(writeArchive(documentPath, {{QStringLiteral("manifest.cbor"), cbor(manifest())},
                                                {QStringLiteral("thumbnail.jpg"), jpeg}}));
            CaptureHistoryImageProvider provider;
            QSize size;
            QVERIFY(!provider.requestImage(QString::fromLatin1(QUrl::toPercentEncoding(documentPath)), &size, QSize(64, 64)).isNull());
        } else if (source == QLatin1String("image file") || source == QLatin1String("save")) {
            QImage image(32, 24, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QVERIFY(image.save(imagePath, "PNG"));
            DocumentManager manager(nullptr);
            Document* document = manager.createDocumentFromImage(imagePath);
            QVERIFY(document);
            if (source == QLatin1String("image file"))
                return;
            QSignalSpy saved(document, &Document::documentSaved);
            document->saveAsync(documentPath);
            QVERIFY(saved.wait(10000));
        }
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_home;
};

QTEST_MAIN(TestLoggedNames)
#include "tst_loggednames.moc"
