/*
 * Tests how CaptureModel reads the metadata of a capture from a CBOR map with fromCbor() and
 * writes it back with toCbor(). Helpers build complete maps, and withValue() and valueAt() change
 * or read a single value by its path, so a data row can describe a damaged map with one path and
 * one value. Results are largely checked on the map written back, which shows what the model kept.
 * initTestCase() must succeed before any model is made, and cleanup() runs after every row.
 */
#include "capturemetadatamap.h"
#include "capturemodel.h"
#include "capturetestsetup.h"
#include "privateuserfolders.h"

#include <QCborArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <cmath>

namespace {

// The keys are inserted in the order in which the model writes them. QCborMap keeps that order,
// and completeMapRoundTrips() compares the key lists.
QCborMap rect(int x, int y, int width, int height)
{
    return QCborMap{{QStringLiteral("x"), x}, {QStringLiteral("y"), y},
                    {QStringLiteral("width"), width}, {QStringLiteral("height"), height}};
}

QCborMap inputEvent(int x, int y, int buttons, int modifiers, QCborArray keys)
{
    return QCborMap{{QStringLiteral("mouseX"), x}, {QStringLiteral("mouseY"), y}, {QStringLiteral("buttons"), buttons},
                    {QStringLiteral("modifiers"), modifiers}, {QStringLiteral("keysDown"), keys}};
}

// A frame without any storage keys. A map that holds only such frames is written as version 1.
QCborMap plainFrame(int diskIndex, qint64 timestamp)
{
    return QCborMap{{QStringLiteral("diskIndex"), diskIndex}, {QStringLiteral("timestamp"), timestamp},
                    {QStringLiteral("width"), 3024}, {QStringLiteral("height"), 1964},
                    {QStringLiteral("inputEvent"), inputEvent(0, 0, 0, 0, {})}};
}

// A frame with a stored file; its storageFileName is what makes the model write version 2. The
// format stays "webp" even for a name that ends in .png, so a round trip also shows that the
// format is not worked out from the name.
QCborMap storedFrame(int diskIndex, const QString& name)
{
    // The timestamps do not fit in 32 bits, hence the qint64.
    return QCborMap{{QStringLiteral("diskIndex"), diskIndex}, {QStringLiteral("timestamp"), qint64(1700000000123)},
                    {QStringLiteral("width"), 3024}, {QStringLiteral("height"), 1964},
                    {QStringLiteral("storageFileName"), name}, {QStringLiteral("storedWidth"), 1512},
                    {QStringLiteral("storedHeight"), 982}, {QStringLiteral("storageFormat"), QStringLiteral("webp")},
                    {QStringLiteral("storageQuality"), QStringLiteral("lossy")},
                    {QStringLiteral("inputEvent"),
                     inputEvent(812, -40, 3, int(Qt::ShiftModifier | Qt::MetaModifier), {0, 56, 126})}};
}

// A complete map in writing order, as a capture with the given frames writes it.
QCborMap metadata(const QCborArray& frames, int version)
{
    // The frame count follows from the frames, but the version is passed in and must suit them for
    // a round trip: 2 with at least one stored name, otherwise 1.
    return QCborMap{{QStringLiteral("id"), QStringLiteral("6f1c2d3e-4b5a-4c6d-8e7f-9a0b1c2d3e4f")},
                    {QStringLiteral("currentFrameIndex"), 1},
                    {QStringLiteral("timestamp"), qint64(1700000000000)},
                    {QStringLiteral("capturedScreenIndex"), 1},
                    {QStringLiteral("frameData"), frames},
                    {QStringLiteral("selectionMask"), rect(10, 20, 300, 200)},
                    {QStringLiteral("currentSelection"), rect(12, 22, 280, 180)},
                    {QStringLiteral("devicePixelRatio"), 2.0},
                    {QStringLiteral("capturedScreenGeometry"), rect(1512, 0, 1512, 982)},
                    {QStringLiteral("frameCount"), frames.size()},
                    {QStringLiteral("version"), version}};
}

// The disk indexes 3 and 8 differ from the positions 0 and 1, so a test can tell a stored index
// from one filled in by position.
QCborMap twoStoredFrames()
{
    return metadata({storedFrame(3, QStringLiteral("stored_3.webp")), storedFrame(8, QStringLiteral("8.png"))}, 2);
}

// Follows a path such as "frameData/1/inputEvent/keysDown/0" through maps and arrays.
QCborValue valueAt(const QCborMap& map, const QString& path)
{
    // A step that does not exist gives an undefined value instead of failing: toMap() and
    // toArray() of another type are empty, and a lookup in them finds nothing.
    QCborValue value(map);
    for (const QString& part : path.split(QLatin1Char('/'))) {
        // A part that reads as a number is always taken as an array index, so a map key made of
        // digits cannot be reached.
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toMap().value(part);
    }
    return value;
}

// Works on copies: each level takes a child out, changes it by calling itself with the rest of the
// path, and puts it back into its parent. The caller's map stays as it was, and replacing an
// existing key keeps its place in the order.
QCborMap withValue(QCborMap map, const QString& path, const QCborValue& value)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        // An undefined value stands for removal. This applies to map keys; an array item would be
        // set to undefined and not taken out.
        if (value.isUndefined())
            map.remove(path);
        else
            map.insert(path, value);
        return map;
    }
    const QString head = path.left(slash);
    const QString rest = path.mid(slash + 1);
    const QCborValue child = map.value(head);
    if (child.isArray()) {
        QCborArray array = child.toArray();
        const qsizetype next = rest.indexOf(QLatin1Char('/'));
        const int index = rest.left(next).toInt();
        // For "frameData/0/inputEvent/keysDown/1" the first array step has index 0 and goes on
        // with "inputEvent/keysDown/1". At keysDown the rest is "1" with no further slash, so next
        // is -1, left(-1) returns the whole text, and item 1 is replaced directly.
        array[index] = next < 0 ? value : QCborValue(withValue(array.at(index).toMap(), rest.mid(next + 1), value));
        map.insert(head, array);
    } else {
        map.insert(head, withValue(child.toMap(), rest, value));
    }
    return map;
}

// Passed to withValue() to delete the key at a path.
const QCborValue kRemoved = QCborValue(QCborSimpleType::Undefined);

}

class TestCaptureMetadata : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this fails, QTest does not run the tests, so no model works without the folder
        // setup.
        QVERIFY(usePrivateUserFolders(m_home));
    }

    // Runs after each row, when the models of the test function are already destroyed. A false
    // result fails the row.
    void cleanup() { QVERIFY(waitForCaptureWork()); }

    void completeMapRoundTrips_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::newRow("stored frames, version 2") << twoStoredFrames();
        QTest::newRow("capture-time frames, version 1") << metadata({plainFrame(0, 1), plainFrame(4, 2), plainFrame(9, 3)}, 1);
        // One stored frame among plain ones is enough for version 2.
        QTest::newRow("mixed frames, version 2")
            << metadata({plainFrame(0, 1), storedFrame(5, QStringLiteral("5.webp"))}, 2);
    }

    void completeMapRoundTrips()
    {
        QFETCH(QCborMap, map);
        CaptureModel model;
        QSignalSpy selectionChanged(&model, &CaptureModel::selectionMaskChanged);
        QVERIFY(model.fromCbor(map));
        // Reading a whole map signals the selection once, not once for each value read.
        QCOMPARE(selectionChanged.count(), 1);
        QCOMPARE(model.frameCount(), map.value(QStringLiteral("frameData")).toArray().size());
        QCOMPARE(model.toCbor(), map);
        // Compares the order of the top-level keys as well as their presence.
        QCOMPARE(model.toCbor().keys(), map.keys());
    }

    void countAndVersionAreRecomputed_data()
    {
        QTest::addColumn<QCborMap>("map");
        QTest::addColumn<qint64>("version");
        // The map claims version 1 and 40 frames but holds two stored frames, so both numbers must
        // come out as 2.
        QTest::newRow("stored name forces 2")
            << withValue(withValue(twoStoredFrames(), QStringLiteral("version"), 1), QStringLiteral("frameCount"), 40) << qint64(2);
        // The opposite case: the map claims version 2, but its only frame has no stored name.
        QTest::newRow("no stored name gives 1")
            << withValue(metadata({plainFrame(0, 1)}, 1), QStringLiteral("version"), 2) << qint64(1);
    }

    void countAndVersionAreRecomputed()
    {
        QFETCH(QCborMap, map);
        QFETCH(qint64, version);
        CaptureModel model;
        QVERIFY(model.fromCbor(map));
        const QCborMap written = model.toCbor();
        QCOMPARE(written.value(QStringLiteral("version")).toInteger(), version);
        QCOMPARE(written.value(QStringLiteral("frameCount")).toInteger(), map.value(QStringLiteral("frameData")).toArray().size());
    }

    void framesWithoutStoredFileHaveNoStorageKeys()
    {
        CaptureModel model;
        // Storage keys without a name are ignored on reading and never written.
        QCborMap frame = plainFrame(2, 5);
        frame.insert(QStringLiteral("storedWidth"), 100);
        frame.insert(QStringLiteral("storageFormat"), QStringLiteral("png"));
        QVERIFY(model.fromCbor(metadata({frame}, 1)));
        const QCborMap written = valueAt(model.toCbor(), QStringLiteral("frameData/0")).toMap();
        QCOMPARE(written.keys(), (QList<QCborValue>{QStringLiteral("diskIndex"), QStringLiteral("timestamp"),
                                                    QStringLiteral("width"), QStringLiteral("height"),
                                                    QStringLiteral("inputEvent")}));
    }

    // Each row damages one value at "path" and names the place to look at afterwards in
    // "readBack". The two differ where a fault shows elsewhere, such as a missing height that also
    // changes the width. In general a missing or mistyped value falls back to a default, and a
    // double loses its fraction.
    void readingRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QCborValue>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<QCborValue>("expected");

        const QCborValue removed = kRemoved;
        // The second frame had index 8; without it, its position 1 in the array is used.
        QTest::newRow("diskIndex missing gives the position") << "frameData/1/diskIndex" << removed << "frameData/1/diskIndex" << QCborValue(1);
        QTest::newRow("diskIndex double is truncated") << "frameData/0/diskIndex" << QCborValue(3.9) << "frameData/0/diskIndex" << QCborValue(3);
        // Truncation goes toward zero, so -2.7 becomes -2, where rounding down would give -3.
        QTest::newRow("negative double toward zero") << "frameData/0/diskIndex" << QCborValue(-2.7) << "frameData/0/diskIndex" << QCborValue(-2);
        QTest::newRow("diskIndex as text gives the position") << "frameData/1/diskIndex" << QCborValue(QStringLiteral("8")) << "frameData/1/diskIndex" << QCborValue(1);
        // If one side is missing, both count as unknown and are written as -1. A side that is
        // present but has the wrong type gives 0 instead, as two rows further down.
        QTest::newRow("height missing: width unknown too") << "frameData/0/height" << removed << "frameData/0/width" << QCborValue(-1);
        QTest::newRow("height missing: height unknown") << "frameData/0/height" << removed << "frameData/0/height" << QCborValue(-1);
        QTest::newRow("width as text is 0") << "frameData/0/width" << QCborValue(QStringLiteral("wide")) << "frameData/0/width" << QCborValue(0);
        QTest::newRow("timestamp as text is 0") << "frameData/0/timestamp" << QCborValue(QStringLiteral("now")) << "frameData/0/timestamp" << QCborValue(0);
        QTest::newRow("storedWidth missing is 0") << "frameData/0/storedWidth" << removed << "frameData/0/storedWidth" << QCborValue(0);
        QTest::newRow("storageFormat not text is empty") << "frameData/0/storageFormat" << QCborValue(7) << "frameData/0/storageFormat" << QCborValue(QString());
        QTest::newRow("inputEvent missing is all zero") << "frameData/0/inputEvent" << removed << "frameData/0/inputEvent" << QCborValue(inputEvent(0, 0, 0, 0, {}));
        QTest::newRow("keysDown item as text is 0") << "frameData/0/inputEvent/keysDown/1" << QCborValue(QStringLiteral("a")) << "frameData/0/inputEvent/keysDown/1" << QCborValue(0);
        QTest::newRow("keysDown item double truncated") << "frameData/0/inputEvent/keysDown/2" << QCborValue(12.99) << "frameData/0/inputEvent/keysDown/2" << QCborValue(12);
        QTest::newRow("mouseX missing is 0") << "frameData/0/inputEvent/mouseX" << removed << "frameData/0/inputEvent/mouseX" << QCborValue(0);
        // The ratio is written as a double even when an integer was stored.
        QTest::newRow("ratio integer 2 is 2.0") << "devicePixelRatio" << QCborValue(2) << "devicePixelRatio" << QCborValue(2.0);
        // The fallback for the ratio is 1.0 and not 0, unlike the other numbers.
        QTest::newRow("ratio as text is 1.0") << "devicePixelRatio" << QCborValue(QStringLiteral("2")) << "devicePixelRatio" << QCborValue(1.0);
        QTest::newRow("ratio missing is 1.0") << "devicePixelRatio" << removed << "devicePixelRatio" << QCborValue(1.0);
        QTest::newRow("selection missing is empty") << "selectionMask" << removed << "selectionMask" << QCborValue(rect(0, 0, 0, 0));
        // Only the missing key falls back; the other three sides of the rectangle are kept.
        QTest::newRow("rectangle key missing is 0") << "currentSelection/x" << removed << "currentSelection" << QCborValue(rect(0, 22, 280, 180));
        QTest::newRow("rectangle key double truncated") << "capturedScreenGeometry/width" << QCborValue(1511.8) << "capturedScreenGeometry/width" << QCborValue(1511);
        QTest::newRow("currentFrameIndex as text is 0") << "currentFrameIndex" << QCborValue(QStringLiteral("1")) << "currentFrameIndex" << QCborValue(0);
        QTest::newRow("timestamp double truncated") << "timestamp" << QCborValue(1700000000000.75) << "timestamp" << QCborValue(qint64(1700000000000));
        QTest::newRow("screen index missing is 0") << "capturedScreenIndex" << removed << "capturedScreenIndex" << QCborValue(0);
        // A text that is no UUID gives the null id, while an empty one gets a new id, as
        // emptyIdGivesANewIdentity() shows.
        QTest::newRow("not a UUID gives the null id") << "id" << QCborValue(QStringLiteral("capture-1")) << "id" << QCborValue(QUuid().toString(QUuid::WithoutBraces));
    }

    void readingRules()
    {
        QFETCH(QString, path);
        QFETCH(QCborValue, stored);
        QFETCH(QString, readBack);
        QFETCH(QCborValue, expected);
        CaptureModel model;
        // Reading must succeed in every row: none of these faults makes the map unusable.
        QVERIFY(model.fromCbor(withValue(twoStoredFrames(), path, stored)));
        QCOMPARE(valueAt(model.toCbor(), readBack), expected);
    }

    void emptyIdGivesANewIdentity()
    {
        // Two models read the same map, so different ids afterwards prove that each one made its
        // own.
        CaptureModel first;
        CaptureModel second;
        const QCborMap map = withValue(twoStoredFrames(), QStringLiteral("id"), QString());
        QVERIFY(first.fromCbor(map));
        QVERIFY(second.fromCbor(map));
        const QUuid id = QUuid::fromString(first.toCbor().value(QStringLiteral("id")).toString());
        QVERIFY(!id.isNull());
        QVERIFY(first.toCbor().value(QStringLiteral("id")) != second.toCbor().value(QStringLiteral("id")));
    }

    void frameFileNameValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("webp") << "frame.webp" << true;
        QTest::newRow("png") << "7.png" << true;
        QTest::newRow("stored") << "stored_12.webp" << true;
        // Any separator is refused, a backslash included, so a name cannot lead out of the folder
        // of the capture.
        QTest::newRow("folder part") << "a/b.webp" << false;
        QTest::newRow("parent folder") << "../7.png" << false;
        QTest::newRow("absolute") << "/tmp/7.png" << false;
        QTest::newRow("backslash") << "a\\b.png" << false;
        // The suffix is compared with its case, and it must stand at the very end of the name, as
        // the row with ".webp.sh" shows.
        QTest::newRow("upper-case suffix") << "frame.WEBP" << false;
        QTest::newRow("other suffix") << "frame.jpg" << false;
        QTest::newRow("suffix inside") << "frame.webp.sh" << false;
        // The ending is valid in this row and the next, so it is the control character alone that
        // gets the name refused.
        QTest::newRow("nul character") << QString(QChar(0)) + QStringLiteral(".png") << false;
        QTest::newRow("control character") << QStringLiteral("a\nb.webp") << false;
    }

    void frameFileNameValidation()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        CaptureModel model;
        QSignalSpy importError(&model, &CaptureModel::importError);
        // The name under test sits between two valid frames, which shows where reading stops.
        const QCborMap map = metadata({plainFrame(0, 1), storedFrame(5, name), plainFrame(6, 3)}, 2);
        QCOMPARE(model.fromCbor(map), accepted);
        if (accepted) {
            QCOMPARE(importError.count(), 0);
            QCOMPARE(model.frameCount(), 3);
            return;
        }
        QCOMPARE(importError.count(), 1);
        QCOMPARE(importError.at(0).at(0).toString(), QStringLiteral("Invalid capture frame filename"));
        // The frames read before the bad one stay; selection, ratio and screen keep their reset values.
        QCOMPARE(model.frameCount(), 1);
        const QCborMap written = model.toCbor();
        QCOMPARE(written.value(QStringLiteral("selectionMask")), QCborValue(rect(0, 0, 0, 0)));
        // The reset value is 0.0, whereas a map that is read to the end without a ratio gives 1.0.
        QCOMPARE(written.value(QStringLiteral("devicePixelRatio")), QCborValue(0.0));
    }

    void mapWithoutIdFailsAndResets()
    {
        CaptureModel model;
        // Fills the model first, so that the zero frame count below proves the failed read cleared
        // it.
        QVERIFY(model.fromCbor(twoStoredFrames()));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[CaptureModel\\] No screenshot data in CBOR$")));
        QVERIFY(!model.fromCbor(withValue(twoStoredFrames(), QStringLiteral("id"), kRemoved)));
        QCOMPARE(model.frameCount(), 0);
        // After the reset there is no capture to write, so toCbor() warns and returns an empty
        // map.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[CaptureModel\\] No screenshot to serialize$")));
        QCOMPARE(model.toCbor(), QCborMap());
    }

    // Missing frame data counts as no frames and is accepted, while a missing id makes the read
    // fail.
    void mapWithoutFramesLoads()
    {
        CaptureModel model;
        QVERIFY(model.fromCbor(withValue(twoStoredFrames(), QStringLiteral("frameData"), kRemoved)));
        QCOMPARE(model.frameCount(), 0);
    }

    void newerVersionWarns_data()
    {
        QTest::addColumn<QCborValue>("version");
        QTest::addColumn<QString>("warning");
        QTest::newRow("2 is silent") << QCborValue(2) << "";
        QTest::newRow("3 warns") << QCborValue(3) << "Loading newer capture format version 3, some features may not be supported";
        // The version is truncated like other numbers, so 4.5 is reported as 4.
        QTest::newRow("double 4.5 warns as 4") << QCborValue(4.5) << "Loading newer capture format version 4, some features may not be supported";
        // A version of the wrong type falls back to 1 and therefore causes no warning.
        QTest::newRow("text 3 counts as 1") << QCborValue(QStringLiteral("3")) << "";
    }

    void newerVersionWarns()
    {
        QFETCH(QCborValue, version);
        QFETCH(QString, warning);
        CaptureModel model;
        QSignalSpy versionWarning(&model, &CaptureModel::versionWarning);
        // The same text is expected in the log and in the signal. It is escaped because the
        // expression would otherwise read the full stops and other signs as patterns.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning) + QLatin1Char('$')));
        QVERIFY(model.fromCbor(withValue(twoStoredFrames(), QStringLiteral("version"), version)));
        QCOMPARE(versionWarning.count(), warning.isEmpty() ? 0 : 1);
        if (!warning.isEmpty())
            QCOMPARE(versionWarning.at(0).at(0).toString(), warning);
        // A newer version only warns; both frames are still loaded.
        QCOMPARE(model.frameCount(), 2);
    }

    // A stored ratio that is not a finite number leaves the selection as stored; a huge one is held so
    // that the scaled rect's edges stay within int.
    void nativeSelectionOfHostileRatios_data()
    {
        QTest::addColumn<QCborValue>("ratio");
        QTest::addColumn<QRect>("native");
        const QRect selection(10, 20, 30, 40);
        QTest::newRow("NaN") << QCborValue(std::nan("")) << selection;
        QTest::newRow("infinite") << QCborValue(qInf()) << selection;
        // Position and size are both held at 2^30. Their sum is 2^31, and QRect stores the right
        // edge as one less, 2^31 - 1, which is the largest int.
        QTest::newRow("1e300") << QCborValue(1e300) << QRect(1 << 30, 1 << 30, 1 << 30, 1 << 30);
        QTest::newRow("-1e300") << QCborValue(-1e300) << QRect(-(1 << 30), -(1 << 30), -(1 << 30), -(1 << 30));
        // An ordinary ratio multiplies position and size alike: 10, 20, 30, 40 become 20, 40, 60,
        // 80.
        QTest::newRow("2") << QCborValue(2.0) << QRect(20, 40, 60, 80);
    }

    void nativeSelectionOfHostileRatios()
    {
        QFETCH(QCborValue, ratio);
        QFETCH(QRect, native);
        CaptureModel model;
        QVERIFY(model.fromCbor(captureMetadataMap({QSize(64, 48)}, QRect(10, 20, 30, 40), ratio)));
        QCOMPARE(model.getNativeSelectionMask(), native);
    }

private:
    // A member, so that the directory lasts for the whole run; QTemporaryDir removes it when the
    // test object is destroyed.
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCaptureMetadata)
#include "tst_capturemetadata.moc"
