/*
 * Checks how a Document works with its AssetManager and its CaptureModel: the manager follows the
 * file path, a released asset is dropped once no annotation uses it, and the capture model takes
 * account of text recognition. Each slot uses a fresh document.
 */
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturemodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The rectangle covers the whole 800 x 600 frame.
std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(DocumentTestSupport::makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

QPixmap somePixmap()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::yellow);
    return QPixmap::fromImage(image);
}

}

class TestDocumentAssets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    void ownsAnAssetManagerThatFollowsItsPath()
    {
        auto document = makeDocument();
        AssetManager* assets = document->assetManager();
        QVERIFY(assets);
        QCOMPARE(assets->parent(), document.get());
        QCOMPARE(document->property("assetManager").value<AssetManager*>(), assets);
        QCOMPARE(assets->documentPath(), QString());
        // Only the path string is compared; the test itself creates no file there.
        document->setFilePath(QStringLiteral("/tmp/shot.kescapture"));
        QCOMPARE(assets->documentPath(), QStringLiteral("/tmp/shot.kescapture"));
    }

    void releasedAssetsGoOnlyWhenUnused_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::newRow("no annotation shows it") << false;
        QTest::newRow("an annotation still shows it") << true;
    }

    void releasedAssetsGoOnlyWhenUnused()
    {
        QFETCH(bool, shown);
        auto document = makeDocument();
        AssetManager* assets = document->assetManager();
        const QString assetId = assets->importPixmap(somePixmap());
        if (shown)
            QVERIFY(!document->addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), assetId}}).isEmpty());

        // Emitting the command stack's signal directly tests the reaction to a release without
        // having to run and discard a command. The asset must survive exactly when an annotation
        // shows it.
        emit document->commandStack()->assetReleased(assetId);
        QCOMPARE(assets->hasAsset(assetId), shown);
    }

    void captureModelSeesATextRecognitionDocument_data()
    {
        QTest::addColumn<bool>("ocr");
        QTest::newRow("capture") << false;
        QTest::newRow("text recognition") << true;
    }

    void captureModelSeesATextRecognitionDocument()
    {
        QFETCH(bool, ocr);
        auto document = makeDocument();
        // Set before the capture completes, because the pending state is read right after
        // setCompletedCapture.
        document->setIsOcrCapture(ocr);
        QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::gray);
        document->captureModel()->setCompletedCapture(image, 0);
        // Text recognition discards its document: its frames are never finalised.
        QCOMPARE(document->captureModel()->captureFinalizationPending(), !ocr);
        // Ends background work inside the slot, before the document and the private folders go
        // away.
        QVERIFY(CaptureModel::waitForBackgroundWork());
    }

private:
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestDocumentAssets)
#include "tst_documentassets.moc"
