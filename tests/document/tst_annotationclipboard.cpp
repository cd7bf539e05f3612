/*
 * Checks copying and pasting annotations through the application clipboard, within one document
 * and between two. Documents are built afresh in each test, while the clipboard is shared by the
 * whole process, so every test puts its own content there before it relies on it. Copying writes a
 * CBOR map under one MIME type; pasting reads it back, offsets and restacks the annotations,
 * duplicates the assets of media and records one undo step. Tests of bad input write the bytes
 * themselves and compare the pasteError messages in order.
 */
#include "annotationclipboardmanager.h"
#include "annotationcomposition.h"
#include "annotationfactory.h"
#include "assetmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documenttestsupport.h"
#include "privateuserfolders.h"

#include <QCborArray>
#include <QCborMap>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kMime = QString::fromLatin1(AnnotationClipboardManager::kMimeType);

std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(DocumentTestSupport::makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

QString addRectangle(Document& document, const QPointF& position)
{
    return document.addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("position"), position}});
}

QString addMedia(Document& document, const QString& assetId, const QPointF& position)
{
    return document.addAnnotation(QStringLiteral("media"), {{QStringLiteral("assetId"), assetId},
                                                            {QStringLiteral("position"), position}});
}

// Every pixel has a colour of its own, so a shifted or cropped copy would not compare equal. The
// factors keep the channels within 255: 47 * 5 is 235 and 31 * 7 is 217.
QImage gradientImage()
{
    QImage image(48, 32, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 5, y * 7, 90));
    return image;
}

// The position given when an annotation is added ends up as the translation of its transform,
// which is what a paste offsets.
QPointF translation(const Document& document, const QString& id)
{
    const QTransform transform = document.getAnnotationTransform(id);
    return QPointF(transform.dx(), transform.dy());
}

void putOnClipboard(const QByteArray& bytes)
{
    // setMimeData takes ownership of the object, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(kMime, bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Gives an empty map when the bytes do not parse to one, so a lookup in the result fails as a
// plain comparison.
QCborMap clipboardContent()
{
    return QCborValue::fromCbor(QGuiApplication::clipboard()->mimeData()->data(kMime)).toMap();
}

// Both data arguments are plain CBOR values instead of maps, so that a test can put text or an
// array where a map belongs.
QCborMap entry(const QString& type, const QCborValue& annotationData, const QCborValue& compositionData)
{
    QCborMap map;
    map.insert(QStringLiteral("type"), type);
    map.insert(QStringLiteral("annotationData"), annotationData);
    map.insert(QStringLiteral("compositionData"), compositionData);
    return map;
}

QByteArray contentWith(const QCborArray& entries)
{
    QCborMap map;
    map.insert(QStringLiteral("annotations"), entries);
    return map.toCborValue().toCbor();
}

}

class TestAnnotationClipboard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(usePrivateUserFolders(m_folders));
        AnnotationFactory::initialize();
    }

    // Neither an empty selection nor an id the document does not know may replace what the user
    // has on the clipboard. The text set first is still there after both calls, and
    // annotationsCopied is not sent.
    void copyingNothingLeavesTheClipboardAlone()
    {
        auto document = makeDocument();
        AnnotationClipboardManager* clipboard = document->clipboardManager();
        QCOMPARE(document->property("clipboardManager").value<AnnotationClipboardManager*>(), clipboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("keep me"));
        QSignalSpy copied(clipboard, &AnnotationClipboardManager::annotationsCopied);

        // An announced message that does not arrive fails the test, so these lines also check that
        // the warnings are given.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot copy: no document or empty selection"));
        clipboard->copyAnnotations({});
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to capture state for annotation \"nope\""));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No annotations were captured for copy"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to get type for annotation \"nope\""));
        clipboard->copyAnnotations({QStringLiteral("nope")});

        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep me"));
        QVERIFY(!clipboard->hasClipboardAnnotations());
        QCOMPARE(copied.count(), 0);
    }

    void copyWritesOneEntryPerAnnotation()
    {
        auto document = makeDocument();
        const QString assetId = document->assetManager()->importPixmap(QPixmap::fromImage(gradientImage()));
        const QString rectangle = addRectangle(*document, QPointF(10, 20));
        const QString media = addMedia(*document, assetId, QPointF(30, 40));
        QGuiApplication::clipboard()->setText(QStringLiteral("replaced"));
        QSignalSpy copied(document->clipboardManager(), &AnnotationClipboardManager::annotationsCopied);

        // The media is named first although it was added second: entries follow the order of the
        // argument, not the order in the document.
        document->clipboardManager()->copyAnnotations({media, rectangle});
        QCOMPARE(copied.count(), 1);
        QCOMPARE(copied.first().first().toInt(), 2);
        QVERIFY(document->clipboardManager()->hasClipboardAnnotations());
        // The copy replaces the clipboard as a whole, so the earlier text is gone and the
        // annotation format is the only one offered.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{kMime});

        const QCborArray entries = clipboardContent().value(QStringLiteral("annotations")).toArray();
        QCOMPARE(entries.size(), 2);
        const QCborMap mediaEntry = entries.at(0).toMap();
        QCOMPARE(mediaEntry.value(QStringLiteral("type")).toString(), QStringLiteral("media"));
        // Only the first four keys are compared, as a media entry goes on to carry the asset's
        // file under assetData.
        QCOMPARE(mediaEntry.keys().mid(0, 4),
                 QList<QCborValue>({"type", "annotationData", "compositionData", "assetId"}));
        QCOMPARE(mediaEntry.value(QStringLiteral("assetId")).toString(), assetId);
        QCOMPARE(mediaEntry.value(QStringLiteral("annotationData")).toMap().value(QStringLiteral("assetId")).toString(),
                 assetId);
        const QCborMap rectangleEntry = entries.at(1).toMap();
        QCOMPARE(rectangleEntry.value(QStringLiteral("type")).toString(), QStringLiteral("rectangle"));
        // Only entries with an asset name one; the key is left out for a rectangle instead of
        // being written empty.
        QVERIFY(!rectangleEntry.contains(QStringLiteral("assetId")));
        QCOMPARE(rectangleEntry.value(QStringLiteral("compositionData")).toMap().value(QStringLiteral("transform")).toArray().size(), 9);
    }

    // Each row gives the clipboard bytes and the exact list of errors. With imageOnly set the
    // bytes are not used, and an image is put there instead.
    void refusesClipboardsWithoutUsableAnnotations_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("imageOnly");
        QTest::addColumn<QStringList>("reasons");

        const QCborMap composition = AnnotationComposition().toCbor();
        QTest::newRow("only an image") << QByteArray() << true << QStringList{"No valid annotation data in clipboard"};
        QTest::newRow("not CBOR") << QByteArray("\xff\xfe garbage") << false << QStringList{"Invalid clipboard data format"};
        QTest::newRow("not a map") << QCborValue(QCborArray{1, 2}).toCbor() << false
                                   << QStringList{"Invalid clipboard data format"};
        QTest::newRow("empty list") << contentWith({}) << false << QStringList{"No annotations in clipboard data"};
        QTest::newRow("no list") << QCborValue(QCborMap{{QStringLiteral("annotations"), 3}}).toCbor() << false
                                 << QStringList{"No annotations in clipboard data"};
        // Four entries fail for four reasons: one is no map, one has an empty type, one has text
        // as its annotation data and one has an array as its composition. They are skipped without
        // an error each, and a single message follows because nothing is left.
        QTest::newRow("unusable entries")
            << contentWith({7, entry(QString(), QCborMap(), composition), entry("rectangle", "text", composition),
                            entry("rectangle", QCborMap(), QCborArray())})
            << false << QStringList{"No valid annotations in clipboard"};
    }

    void refusesClipboardsWithoutUsableAnnotations()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, imageOnly);
        QFETCH(QStringList, reasons);

        auto document = makeDocument();
        if (imageOnly)
            QGuiApplication::clipboard()->setImage(gradientImage());
        else
            putOnClipboard(bytes);
        // The answer depends on the format being present, not on its content: garbage under the
        // right MIME type still counts as annotations here, and only the paste finds out that it
        // is unusable.
        QCOMPARE(document->clipboardManager()->hasClipboardAnnotations(), !imageOnly);
        QSignalSpy errors(document->clipboardManager(), &AnnotationClipboardManager::pasteError);
        QSignalSpy pasted(document->clipboardManager(), &AnnotationClipboardManager::annotationsPasted);

        QVERIFY(document->clipboardManager()->pasteAnnotations().isEmpty());
        QStringList reported;
        for (const QList<QVariant>& arguments : std::as_const(errors))
            reported << arguments.first().toString();
        // Comparing the whole list also catches an error that is reported twice.
        QCOMPARE(reported, reasons);
        QCOMPARE(pasted.count(), 0);
        QCOMPARE(document->compositionModel()->annotationCount(), 0);
        // A refused paste leaves no empty step in the undo history.
        QVERIFY(!document->canUndo());
    }

    // A rectangle at (100, 50) lands at (140, 90) in a document that has never held it. Each paste
    // makes new ids, so the same content can be pasted repeatedly without clashing with the source
    // or with an earlier paste.
    void pasteOffsetsByFortyFromTheCopiedPlace()
    {
        auto source = makeDocument();
        const QString id = addRectangle(*source, QPointF(100, 50));
        source->clipboardManager()->copyAnnotations({id});

        auto target = makeDocument();
        const QList<QString> first = target->clipboardManager()->pasteAnnotations();
        const QList<QString> second = target->clipboardManager()->pasteAnnotations();
        QCOMPARE(first.size(), 1);
        QCOMPARE(second.size(), 1);
        QVERIFY(first.first() != second.first());
        QVERIFY(first.first() != id);
        // The clipboard is read, never rewritten: every paste lands at the same offset.
        QCOMPARE(translation(*target, first.first()), QPointF(140, 90));
        QCOMPARE(translation(*target, second.first()), QPointF(140, 90));
    }

    // The target already holds two rectangles, so the three pasted ones take layers 2, 3 and 4,
    // whatever their stacking was in the source. The x values show the clipboard order: the copied
    // rectangles stood at 50, 10 and 30, and with the offset of 40 they come out at 90, 50 and 70.
    void pastedAnnotationsLieAboveAllOthersInClipboardOrder()
    {
        auto source = makeDocument();
        QList<QString> copied;
        for (int i = 0; i < 6; ++i)
            copied << addRectangle(*source, QPointF(i * 10, 0));
        source->clipboardManager()->copyAnnotations({copied.at(5), copied.at(1), copied.at(3)});

        auto target = makeDocument();
        addRectangle(*target, QPointF(0, 0));
        addRectangle(*target, QPointF(5, 5));
        const QList<QString> pasted = target->clipboardManager()->pasteAnnotations();
        QCOMPARE(pasted.size(), 3);
        QList<int> layers;
        QList<double> xs;
        for (const QString& id : pasted) {
            layers << target->getComposition(id)->layer;
            xs << translation(*target, id).x();
        }
        QCOMPARE(layers, QList<int>({2, 3, 4}));
        QCOMPARE(xs, QList<double>({90, 50, 70}));
    }

    void mediaPastesWithACopyOfItsAsset_data()
    {
        QTest::addColumn<bool>("sameDocument");
        QTest::newRow("same document") << true;
        QTest::newRow("another document") << false;
    }

    // A pasted media annotation gets a new asset id even inside the same document, so the two
    // annotations do not share an asset. The manager then holds two assets in the source document,
    // or one in a document that had none.
    void mediaPastesWithACopyOfItsAsset()
    {
        QFETCH(bool, sameDocument);
        auto source = makeDocument();
        const QString assetId = source->assetManager()->importPixmap(QPixmap::fromImage(gradientImage()));
        const QString media = addMedia(*source, assetId, QPointF(10, 10));
        source->clipboardManager()->copyAnnotations({media});

        // The second document is created only when needed; target refers to whichever of the two
        // applies, and both pointers live to the end of the test.
        std::unique_ptr<Document> other = sameDocument ? nullptr : makeDocument();
        Document& target = sameDocument ? *source : *other;
        const QList<QString> pasted = target.clipboardManager()->pasteAnnotations();
        QCOMPARE(pasted.size(), 1);
        const QString newAssetId = target.getAnnotationProperty(pasted.first(), QStringLiteral("assetId")).toString();
        QVERIFY(!newAssetId.isEmpty());
        QVERIFY(newAssetId != assetId);
        QCOMPARE(target.assetManager()->loadImageData(newAssetId), source->assetManager()->loadImageData(assetId));
        QCOMPARE(target.assetManager()->assetCount(), sameDocument ? 2 : 1);
        // The file goes over as it was stored, not encoded again.
        const auto fileOf = [](AssetManager* assets, const QString& id) {
            // The snapshot gives a future of the file's bytes for each asset path, and result()
            // waits until they are there.
            QFuture<QByteArray> file = assets->getAssetFileSnapshot().value(assets->getAssetPath(id));
            return file.result();
        };
        QCOMPARE(fileOf(target.assetManager(), newAssetId), fileOf(source->assetManager(), assetId));
        // The copy is an asset of its own: removing the original leaves it whole.
        source->assetManager()->removeAsset(assetId);
        QVERIFY(!target.assetManager()->loadImageData(newAssetId).isNull());
    }

    // Empty assetData means the entry carries no file at all. The second message in "alone"
    // appears only because no other annotation remains to be pasted.
    void mediaWithoutItsAssetIsLeftOut_data()
    {
        QTest::addColumn<bool>("withOthers");
        QTest::addColumn<QByteArray>("assetData");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("alone") << false << QByteArray()
                               << QStringList{"Could not paste media annotation - asset not found",
                                              "No valid annotations in clipboard"};
        QTest::newRow("with others") << true << QByteArray()
                                     << QStringList{"Could not paste media annotation - asset not found"};
        QTest::newRow("file that is no image") << true << QByteArray("not an image at all")
                                               << QStringList{"Could not paste media annotation - asset not found"};
    }

    // Copies a real media annotation, takes the clipboard content apart, removes or replaces the
    // embedded file and puts the content back. Pasting into another document must drop only the
    // media entry: a rectangle copied with it still arrives, and no asset is left behind.
    void mediaWithoutItsAssetIsLeftOut()
    {
        QFETCH(bool, withOthers);
        QFETCH(QByteArray, assetData);
        QFETCH(QStringList, reasons);
        auto source = makeDocument();
        const QString assetId = source->assetManager()->importPixmap(QPixmap::fromImage(gradientImage()));
        const QString media = addMedia(*source, assetId, QPointF(10, 10));
        const QString rectangle = addRectangle(*source, QPointF(0, 0));
        source->clipboardManager()->copyAnnotations(withOthers ? QList<QString>{media, rectangle} : QList<QString>{media});
        // Content that names an asset but carries no usable file of it, as another program could write.
        QCborMap content = clipboardContent();
        QCborArray entries = content.value(QStringLiteral("annotations")).toArray();
        // The media was named first in the copy, so it is entry 0 in both cases.
        QCborMap mediaEntry = entries.at(0).toMap();
        mediaEntry.remove(QStringLiteral("assetData"));
        if (!assetData.isEmpty()) {
            mediaEntry.insert(QStringLiteral("assetData"), assetData);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Failed to load image"));
        }
        // The map and the array taken out above are copies, so the change has to be stored back at
        // each level before it reaches the clipboard.
        entries[0] = mediaEntry;
        content.insert(QStringLiteral("annotations"), entries);
        putOnClipboard(content.toCborValue().toCbor());

        auto target = makeDocument();
        QSignalSpy errors(target->clipboardManager(), &AnnotationClipboardManager::pasteError);
        // The warning names the id of the asset as it was in the source document.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to duplicate asset " + assetId));
        if (!withOthers)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No valid annotations to paste"));
        const QList<QString> pasted = target->clipboardManager()->pasteAnnotations();
        QStringList reported;
        for (const QList<QVariant>& arguments : std::as_const(errors))
            reported << arguments.first().toString();
        QCOMPARE(reported, reasons);
        QCOMPARE(pasted.size(), withOthers ? 1 : 0);
        QCOMPARE(target->assetManager()->assetCount(), 0);
    }

    // Follows one paste of two annotations through undo and redo. The spy entries are taken one by
    // one, so each check sees the selection request of the step just before it.
    void aPasteIsOneUndoStepThatSelects()
    {
        auto document = makeDocument();
        const QString a = addRectangle(*document, QPointF(0, 0));
        const QString b = addRectangle(*document, QPointF(20, 0));
        document->clipboardManager()->copyAnnotations({a, b});
        // Marks the present state as saved, so that isDirty below can only come from the paste.
        document->commandStack()->setClean();
        QSignalSpy selection(document->commandStack(), &DocumentCommandStack::selectionChangeRequested);
        QSignalSpy pastedSpy(document->clipboardManager(), &AnnotationClipboardManager::annotationsPasted);

        // The argument is the selection before the paste. It does not affect what is pasted; undo
        // asks for it again.
        const QList<QString> pasted = document->clipboardManager()->pasteAnnotations({a});
        QCOMPARE(pastedSpy.count(), 1);
        QCOMPARE(pastedSpy.first().first().value<QList<QString>>(), pasted);
        QCOMPARE(document->undoText(), QStringLiteral("Paste 2 Annotation(s)"));
        QVERIFY(document->isDirty());
        QCOMPARE(selection.takeFirst().first().toStringList(), QStringList(pasted));
        QCOMPARE(document->compositionModel()->annotationCount(), 4);

        document->undo();
        QCOMPARE(document->getAnnotationOrder(), QStringList({a, b}));
        QCOMPARE(selection.takeFirst().first().toStringList(), QStringList{a});
        // One undo empties the history: both annotations came in a single step, and the calls of
        // addAnnotation that made a and b left none.
        QVERIFY(!document->canUndo());

        document->redo();
        // Redo brings the annotations back under the ids of the first paste, so ids held elsewhere
        // stay usable.
        QCOMPARE(document->getAnnotationOrder(), QStringList({a, b}) + QStringList(pasted));
        // The second annotation was copied from (20, 0), and 40 is added to each coordinate.
        QCOMPARE(translation(*document, pasted.at(1)), QPointF(60, 40));
        QCOMPARE(selection.takeFirst().first().toStringList(), QStringList(pasted));
    }

    void theArgumentlessPasteRestoresAnEmptySelection()
    {
        auto document = makeDocument();
        document->clipboardManager()->copyAnnotations({addRectangle(*document, QPointF(0, 0))});
        QSignalSpy selection(document->commandStack(), &DocumentCommandStack::selectionChangeRequested);
        document->clipboardManager()->pasteAnnotations();
        document->undo();
        // The paste itself also asks for a selection, so the request made by undo is the last one.
        QCOMPARE(selection.last().first().toStringList(), QStringList());
    }

    // The duplicated asset belongs to the paste step for as long as the step can be redone. Undo
    // alone must keep it, or redo would bring back media without an image; it goes once the step
    // has left the history. The original asset is still in use and stays.
    void aDiscardedPasteReleasesItsAsset()
    {
        auto document = makeDocument();
        const QString assetId = document->assetManager()->importPixmap(QPixmap::fromImage(gradientImage()));
        document->clipboardManager()->copyAnnotations({addMedia(*document, assetId, QPointF(0, 0))});
        const QList<QString> pasted = document->clipboardManager()->pasteAnnotations();
        const QString copyId = document->getAnnotationProperty(pasted.first(), QStringLiteral("assetId")).toString();
        QVERIFY(document->assetManager()->hasAsset(copyId));

        document->undo();
        QVERIFY(document->assetManager()->hasAsset(copyId));
        // A new step drops the undone paste from the history; nothing shows its copy any more.
        document->commandStack()->setTitle(QStringLiteral("Renamed"));
        QVERIFY(!document->assetManager()->hasAsset(copyId));
        QVERIFY(document->assetManager()->hasAsset(assetId));
    }

private:
    // Handed to usePrivateUserFolders before the first test and kept as a member, since its
    // destructor removes the directory.
    QTemporaryDir m_folders;
};

QTEST_MAIN(TestAnnotationClipboard)
#include "tst_annotationclipboard.moc"
