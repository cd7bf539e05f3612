/*
 * Checks that a document archive keeps what it held through a load and a save in place, including
 * fields and values the program cannot use. One real document is saved at the start and kept in
 * memory as named archive entries; the tests work on copies of them, alter CBOR records, write the
 * archive, load it with DocumentSerializer and save it again. What comes back is compared as
 * encoded bytes, because equal values can have different encodings. The helpers address records by
 * short names such as "annotation:arrow": sectionFor finds the entry, recordIn reads the record,
 * and withRecord builds the section with a replacement.
 */
#include "annotation.h"
#include "annotationfactory.h"
#include "assetmanager.h"
#include "document.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "logger.h"
#include "ziparchive.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

using namespace DocumentTestSupport;

// Compared with the load damage as a whole, so a change to the message in the program has to be
// made here too.
const QString kAnnotationFieldDamage = QStringLiteral(
    "Some annotations in this file hold content that could not be read and would be lost by saving over it");

// A saved document of two frames, an arrow, a rectangle, a pen stroke and one asset, as its entries.
Entries savedDocument(const QString& folder)
{
    // The content gives each record name used by the tests something to point at: frames, assets
    // and one annotation of each type asked for.
    Document document(twoFrameCapture());
    document.addAnnotation(QStringLiteral("arrow"), {{QStringLiteral("startPoint"), QPointF(4, 5)},
                                                     {QStringLiteral("endPoint"), QPointF(30, 20)}});
    document.addAnnotation(QStringLiteral("rectangle"), {{QStringLiteral("endPoint"), QPointF(20, 10)}});
    // Stroke data is a flat list with three numbers to a point, so these six make two points.
    document.addAnnotation(QStringLiteral("pen"), {{QStringLiteral("strokeData"), QVariantList{1.0, 2.0, 0.5, 8.0, 9.0, 0.5}}});
    QPixmap asset(16, 16);
    asset.fill(Qt::green);
    document.assetManager()->importPixmap(asset, QStringLiteral("PNG"));
    return entriesOf(document, folder);
}

// Decodes the first entry of that name. A missing entry, or bytes that are not a CBOR map, gives
// an empty map instead of an error.
QCborMap sectionOf(const Entries& entries, const QString& name)
{
    for (const auto& [entry, bytes] : entries) {
        if (entry == name)
            return QCborValue::fromCbor(bytes).toMap();
    }
    return {};
}

// Swaps the bytes where the entry stands, so the order of entries is kept; a name that is not
// there changes nothing. Taking raw bytes lets a test store an encoding that QCborValue itself
// would not write.
void replaceSection(Entries& entries, const QString& name, const QByteArray& section)
{
    for (auto& [entry, bytes] : entries) {
        if (entry == name)
            bytes = section;
    }
}

// For sections changed as maps. It encodes them afresh, so a test that needs an exact encoding has
// to use the overload above.
void replaceSection(Entries& entries, const QString& name, const QCborMap& section)
{
    replaceSection(entries, name, QCborValue(section).toCbor());
}

// Names that match none of the cases go to the annotation section, which is meant for "bundle" and
// the names with a colon.
QString sectionFor(const QString& record)
{
    if (record == QLatin1String("manifest") || record == QLatin1String("document"))
        return QStringLiteral("manifest.cbor");
    if (record == QLatin1String("capture") || record == QLatin1String("frame"))
        return QStringLiteral("frames/metadata.cbor");
    if (record == QLatin1String("assets") || record == QLatin1String("asset"))
        return QStringLiteral("assets.cbor");
    return QStringLiteral("annotations.cbor");
}

// Gives the first row whose annotation has the type, or -1. The test document holds one of each,
// so the type is enough to identify a row.
qsizetype rowOf(const QCborMap& bundle, const QString& type)
{
    const QCborArray rows = bundle.value(QStringLiteral("annotations")).toArray();
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const QCborMap annotation = rows.at(row).toMap().value(QStringLiteral("annotation")).toMap();
        if (annotation.value(QStringLiteral("type")).toString() == type)
            return row;
    }
    return -1;
}

// The record named "manifest", "document", "capture", "frame" (the first), "assets", "asset" (the first),
// "bundle", "row:<type>", "annotation:<type>" or "composition:<type>" in its section.
QCborMap recordIn(const QCborMap& section, const QString& record)
{
    // The part after the colon: "row:rectangle" gives "rectangle", and a name without a colon
    // gives an empty text.
    const QString type = record.section(QLatin1Char(':'), 1);
    // Looked up whatever the record is, also in sections without annotations. There rowOf gives
    // -1, at returns an undefined value and the row is an empty map, which the branches for those
    // sections do not use.
    const QCborMap row = section.value(QStringLiteral("annotations")).toArray().at(rowOf(section, type)).toMap();
    if (record == QLatin1String("document"))
        return section.value(QStringLiteral("document")).toMap();
    if (record == QLatin1String("frame"))
        return section.value(QStringLiteral("frameData")).toArray().at(0).toMap();
    if (record == QLatin1String("asset"))
        return section.value(QStringLiteral("assets")).toArray().at(0).toMap();
    if (record.startsWith(QLatin1String("row:")))
        return row;
    if (record.startsWith(QLatin1String("annotation:")))
        return row.value(QStringLiteral("annotation")).toMap();
    if (record.startsWith(QLatin1String("composition:")))
        return row.value(QStringLiteral("composition")).toMap();
    // The names "manifest", "capture", "assets" and "bundle" mean the section itself.
    return section;
}

// The section with the record in place of the one recordIn finds.
QCborMap withRecord(QCborMap section, const QString& record, const QCborMap& replacement)
{
    // toArray returns a copy, so the changed array has to be inserted under its key again. The
    // index must be that of an existing element.
    const auto replaceIn = [](QCborMap map, const QString& key, qsizetype index, const QCborMap& value) {
        QCborArray array = map.value(key).toArray();
        array[index] = value;
        map.insert(key, array);
        return map;
    };
    const QString type = record.section(QLatin1Char(':'), 1);
    const qsizetype row = rowOf(section, type);
    // Holds the whole row, so that replacing its annotation or composition keeps the other fields
    // of the row.
    QCborMap rowMap = section.value(QStringLiteral("annotations")).toArray().at(row).toMap();
    if (record == QLatin1String("document")) {
        section.insert(QStringLiteral("document"), replacement);
        return section;
    }
    if (record == QLatin1String("frame"))
        return replaceIn(section, QStringLiteral("frameData"), 0, replacement);
    if (record == QLatin1String("asset"))
        return replaceIn(section, QStringLiteral("assets"), 0, replacement);
    if (record.startsWith(QLatin1String("row:")))
        return replaceIn(section, QStringLiteral("annotations"), row, replacement);
    if (record.startsWith(QLatin1String("annotation:")) || record.startsWith(QLatin1String("composition:"))) {
        // The part before the colon is also the key within the row: "composition:rectangle"
        // replaces the value under "composition". The change then travels outwards, from row to
        // array to section.
        rowMap.insert(record.section(QLatin1Char(':'), 0, 0), replacement);
        return replaceIn(section, QStringLiteral("annotations"), row, rowMap);
    }
    // As in recordIn, what is left names the section, so the replacement is the new section.
    return replacement;
}

// The field, or a field of a map field given as "outer/inner", set to the value.
QCborMap withField(QCborMap record, const QString& field, const QCborValue& value)
{
    // Setting a key the record has keeps the key's position, and a new key goes to the end. The
    // byte comparisons depend on that order.
    if (!field.contains(QLatin1Char('/'))) {
        record.insert(field, value);
        return record;
    }
    // "backgroundFill/gradientColors" changes gradientColors in the map under backgroundFill. Only
    // one level is split off, and an outer field that is missing or no map starts as an empty one.
    const QString outer = field.section(QLatin1Char('/'), 0, 0);
    QCborMap inner = record.value(outer).toMap();
    inner.insert(field.section(QLatin1Char('/'), 1), value);
    record.insert(outer, inner);
    return record;
}

// The manifest's time of writing is every save's own.
QCborMap withoutWriteTime(QCborMap record)
{
    // Removing a key that is not there does nothing, so this can be applied to any record.
    record.remove(QStringLiteral("createdDate"));
    return record;
}

// The record with count more fields after its own, made in one pass: inserting them one by one looks up
// every key before it.
QCborMap withManyFields(const QCborMap& record, qsizetype count)
{
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    // The map's length is written ahead of its content, so exactly this many pairs must follow: a
    // record of 10 fields with 100,000 more announces 100,010.
    writer.startMap(quint64(record.size() + count));
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        // Key and value are written in turn and in the record's own order, which the comparison
        // after the save relies on.
        it.key().toCbor(writer);
        it.value().toCbor(writer);
    }
    for (qsizetype field = 0; field < count; ++field) {
        // The number makes each key unique, from later0 up to one below the count.
        writer.append(QStringLiteral("later%1").arg(field));
        writer.append(qint64(field));
    }
    writer.endMap();
    return QCborValue::fromCbor(bytes).toMap();
}

// Saves without a path, to the file the document was loaded from, and runs the event loop until
// documentSaved arrives. False means that the signal did not come within the timeout, for whatever
// reason.
bool saveInPlace(Document& document, int timeout = 5000)
{
    QSignalSpy savedSpy(&document, &Document::documentSaved);
    document.saveAsync();
    return savedSpy.wait(timeout);
}

}

// Each test loads into a new Document, so what one load remembers about unknown fields cannot
// reach another test.
class TestDocumentRecords : public QObject
{
    Q_OBJECT

private slots:
    // The one save made here supplies all tests. They copy m_entries before changing it, so the
    // order of the tests does not matter.
    void initTestCase()
    {
        AnnotationFactory::initialize();
        Logger::s_logLevel = Logger::Critical;
        QVERIFY(m_dir.isValid());
        m_entries = savedDocument(m_dir.path());
        QVERIFY(!m_entries.isEmpty());
    }

    // What a record holds that this version does not write as it stands (a field it does not know, a value
    // it cannot take or brings into range) is written back as it was read by a save in place: the record
    // reads back byte for byte as it stood. A composition value it cannot take opens read-protected instead.
    void recordSurvivesASaveInPlace_data()
    {
        // A row names a record, the field to set in it, the value and the damage expected on
        // loading; an empty damage means the document opens normally and is saved.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QCborValue>("value");
        QTest::addColumn<QString>("damage");
        // A map and not a plain number, so the rows also show that nested content survives.
        const QCborValue later(QCborMap{{QStringLiteral("from"), QStringLiteral("a later version")}});
        QTest::newRow("unknown field on an annotation") << "annotation:rectangle" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on an annotation row") << "row:rectangle" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on the annotation section") << "bundle" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on the capture section") << "capture" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on a frame") << "frame" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on the asset table") << "assets" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on an asset") << "asset" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on the manifest") << "manifest" << "fieldFromLater" << later << "";
        QTest::newRow("unknown field on the document") << "document" << "fieldFromLater" << later << "";
        // The texts look like numbers, but the type is wrong. They must come back as texts and not
        // as the numbers they could be read as.
        QTest::newRow("start point of two strings")
            << "annotation:arrow" << "startPoint" << QCborValue(QCborArray{QStringLiteral("4"), QStringLiteral("5")})
            << "";
        QTest::newRow("start point of three numbers")
            << "annotation:arrow" << "startPoint" << QCborValue(QCborArray{1, 2, 3}) << "";
        QTest::newRow("bad colour") << "annotation:rectangle" << "color" << QCborValue(QStringLiteral("no colour")) << "";
        QTest::newRow("empty colour") << "annotation:rectangle" << "color" << QCborValue(QString()) << "";
        // The value has the right type but is outside the range, unlike the fraction in the next
        // row, which is no whole number at all.
        QTest::newRow("enum out of range") << "annotation:rectangle" << "fillStyle" << QCborValue(7) << "";
        QTest::newRow("enum a fraction") << "annotation:arrow" << "style" << QCborValue(0.5) << "";
        QTest::newRow("stroke data of non-numbers")
            << "annotation:pen" << "strokeData"
            << QCborValue(QCborArray{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}) << "";
        // Two numbers cannot make a point of three, though each of them is valid by itself.
        QTest::newRow("stroke data not whole points") << "annotation:pen" << "strokeData" << QCborValue(QCborArray{1, 2})
                                                      << "";
        QTest::newRow("gradient colours of the wrong kind")
            << "document" << "backgroundFill/gradientColors" << QCborValue(QStringLiteral("red, blue")) << "";
        QTest::newRow("gradient colours not colours")
            << "document" << "backgroundFill/gradientColors" << QCborValue(QCborArray{1, QCborMap{}}) << "";
        // A title with a line break, a character that reverses the reading direction and 5,000
        // letters more. However the document shows it, the file must get the whole text back.
        QTest::newRow("hostile title")
            << "document" << "title"
            << QCborValue(QStringLiteral("line\n[Main] forged \u202eright to left") + QString(5000, u'x')) << "";
        QTest::newRow("title not text") << "document" << "title" << QCborValue(12) << "";
        QTest::newRow("creation date not a date") << "document" << "createdAt" << QCborValue(QStringLiteral("yesterday"))
                                                  << "";
        QTest::newRow("modification date a number") << "document" << "modifiedAt" << QCborValue(1.5e9) << "";
        // One usable and one unusable member in the same map: the height of 48 must not cause the
        // map to be rewritten without the text beside it.
        QTest::newRow("dimensions of text")
            << "document" << "dimensions"
            << QCborValue(QCborMap{{QStringLiteral("width"), QStringLiteral("wide")}, {QStringLiteral("height"), 48}})
            << "";
        QTest::newRow("negative canvas width") << "document" << "canvasWidth" << QCborValue(-40) << "";
        QTest::newRow("bad document colour") << "document" << "spotlightColor" << QCborValue(QStringLiteral("#zzz"))
                                             << "";
        QTest::newRow("shadow colour a number") << "document" << "shadowColor" << QCborValue(5) << "";
        QTest::newRow("asset size of text") << "asset" << "width" << QCborValue(QStringLiteral("sixteen")) << "";
        QTest::newRow("unknown field on a composition") << "composition:rectangle" << "fieldFromLater" << later << "";
        // The one row that expects damage, so its test ends after the load, with nothing saved or
        // compared.
        QTest::newRow("composition opacity as text")
            << "composition:rectangle" << "opacity" << QCborValue(QStringLiteral("half")) << kAnnotationFieldDamage;
    }

    // Sets one field of one record, sends the archive through a load and a save, and compares that
    // record's encoding before and after. For "bad colour" the rectangle is stored with "no
    // colour", and the same text must stand in the reread annotation.
    void recordSurvivesASaveInPlace()
    {
        QFETCH(QString, record);
        QFETCH(QString, field);
        QFETCH(QCborValue, value);
        QFETCH(QString, damage);
        Entries entries = m_entries;
        const QString name = sectionFor(record);
        const QCborMap section = sectionOf(entries, name);
        const QCborMap changed = withField(recordIn(section, record), field, value);
        replaceSection(entries, name, withRecord(section, record, changed));
        QByteArray saved;
        saveInPlaceAndReread(entries, name, damage, &saved);
        // A failed check inside the helper only returns from the helper, so the failure has to be
        // asked for here. With damage expected, nothing was saved and the bytes are empty.
        if (QTest::currentTestFailed() || !damage.isEmpty())
            return;
        QCborMap reread;
        QVERIFY(DocumentSerializer::decodeSection(saved, &reread));
        const QCborMap stored = recordIn(reread, record);
        // Each save writes its own time into the manifest, so that field is taken out on both
        // sides. The other records must match completely.
        if (record == QLatin1String("manifest"))
            QCOMPARE(QCborValue(withoutWriteTime(stored)).toCbor(), QCborValue(withoutWriteTime(changed)).toCbor());
        else
            QCOMPARE(QCborValue(stored).toCbor(), QCborValue(changed).toCbor());
    }

    // A save writes back a record's many unknown fields in time that grows with their number: 100,000 of
    // them took well over a minute when each was laid over what the program writes by a lookup.
    void manyUnknownFieldsAreWrittenBack_data()
    {
        QTest::addColumn<QString>("record");
        QTest::newRow("annotation row") << "row:rectangle";
        QTest::newRow("annotation") << "annotation:arrow";
        QTest::newRow("document") << "document";
        QTest::newRow("manifest") << "manifest";
        QTest::newRow("asset") << "asset";
    }

    // The correctness check is the same as for a single field; the number of fields makes a lookup
    // for each of them show as time.
    void manyUnknownFieldsAreWrittenBack()
    {
        QFETCH(QString, record);
        Entries entries = m_entries;
        const QString name = sectionFor(record);
        const QCborMap section = sectionOf(entries, name);
        // The fields are added before the clock starts, so building the test data does not count
        // towards the bound.
        const QCborMap changed = withManyFields(recordIn(section, record), 100000);
        replaceSection(entries, name, withRecord(section, record, changed));
        const QString path = m_dir.filePath(QStringLiteral("many.kescapture"));
        QVERIFY(writeArchive(path, entries));

        // A bound far above the second the load and the save take together.
        const QDeadlineTimer bound(30000);
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        // Fields the program does not know are no damage, however many there are; the document
        // must stay writable.
        QVERIFY(!document.isReadProtected());
        // The wait gets the length of the bound instead of the default five seconds, so a slow
        // machine does not fail the save before the bound is reached.
        QVERIFY(saveInPlace(document, 30000));
        // The timer started before the load, so load and save share the thirty seconds.
        QVERIFY(!bound.hasExpired());

        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        QCborMap reread;
        QVERIFY(DocumentSerializer::decodeSection(reader.readEntry(name), &reread));
        // The write time is dropped from both sides for the manifest row's sake.
        QCOMPARE(QCborValue(withoutWriteTime(recordIn(reread, record))).toCbor(),
                 QCborValue(withoutWriteTime(changed)).toCbor());
    }

    // A value this version would write in another form is written back as its own bytes, in an unknown
    // field or in one whose value the program cannot take; a field an annotation reads its type from that
    // holds no text leaves the document read-protected.
    void valueIsWrittenBackAsItsBytes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("damage");
        const QString later = QStringLiteral("fieldFromLater");
        // CBOR allows several encodings for one value, and decoding followed by encoding may
        // choose another. These are the forms that a comparison of decoded values would not tell
        // apart or that a rewrite could alter.
        const QList<std::pair<const char*, QByteArray>> values = {
            {"integer -2^64", QByteArray::fromHex("3bffffffffffffffff")},
            {"integer 2^64-1", QByteArray::fromHex("1bffffffffffffffff")},
            {"integer with a longer head", QByteArray::fromHex("1a00000007")},
            {"half float", QByteArray::fromHex("f93e00")},
            {"single float", QByteArray::fromHex("fa3fc00000")},
            {"date without fractions", QByteArray::fromHex("c074") + "2020-01-01T00:00:00Z"},
            {"epoch date", QByteArray::fromHex("c11a5e0be100")},
            {"unknown tag", QByteArray::fromHex("d9d9f7a0")},
            {"tag 0x4b455354 on bytes", QByteArray::fromHex("da4b45535443010203")},
            {"tag 0x4b455354 within a tag", QByteArray::fromHex("d9d9f7da4b45535443010203")},
            {"text in chunks", QByteArray::fromHex("7f6161626263ff")},
            {"indefinite array", QByteArray::fromHex("9f01f93c00ff")},
            {"indefinite map", QByteArray::fromHex("bf616101ff")},
            {"map holding a half float", QByteArray::fromHex("a16161f93c00")},
            {"array with a longer head", QByteArray::fromHex("98020102")},
        };
        // Each value is tried at two depths, in an annotation and in the row around it: fifteen
        // values make thirty rows.
        for (const auto& [name, value] : values) {
            QTest::addRow("annotation, %s", name) << "annotation:rectangle" << later << value << QString();
            QTest::addRow("row, %s", name) << "row:rectangle" << later << value << QString();
        }
        // The values are picked by their place in the list, 3 for the half float and 11 for the
        // indefinite array. A value inserted before them shifts these rows away from their names.
        QTest::newRow("document, half float") << "document" << later << values.at(3).second << QString();
        QTest::newRow("asset, indefinite array") << "asset" << later << values.at(11).second << QString();
        QTest::newRow("document title, integer -2^64") << "document" << "title" << values.at(0).second << QString();
        // The same bytes pass as a document title in the row above but count as damage here, where
        // text is needed to tell what the annotation is.
        QTest::newRow("annotation type, integer -2^64")
            << "annotation:rectangle" << "type" << values.at(0).second << kAnnotationFieldDamage;
        QTest::newRow("annotation colour, half float")
            << "annotation:rectangle" << "color" << values.at(3).second << kAnnotationFieldDamage;
    }

    // Compares bytes throughout, as a decoded value no longer shows which encoding it came from.
    // The value is therefore spliced into the finished section and never passes through QCborValue
    // on its way in.
    void valueIsWrittenBackAsItsBytes()
    {
        QFETCH(QString, record);
        QFETCH(QString, field);
        QFETCH(QByteArray, value);
        QFETCH(QString, damage);
        Entries entries = m_entries;
        const QString name = sectionFor(record);
        const QCborMap section = sectionOf(entries, name);
        // A byte string the section holds once, its encoding then replaced by the value.
        const QByteArray mark("value in place", 14);
        const QCborMap changed = withField(recordIn(section, record), field, mark);
        // Fourteen bytes of content have a head of one byte, so the marker takes up fifteen bytes
        // in the section.
        const QByteArray markBytes = QCborValue(mark).toCbor();
        QByteArray sectionBytes = QCborValue(withRecord(section, record, changed)).toCbor();
        // The replacement below changes each occurrence, so a second one would damage another part
        // of the section.
        QCOMPARE(sectionBytes.count(markBytes), 1);
        // The value may be shorter or longer than the marker. The section stays well formed
        // because CBOR maps and arrays count their elements, not their bytes.
        sectionBytes.replace(markBytes, value);
        replaceSection(entries, name, sectionBytes);
        QByteArray saved;
        saveInPlaceAndReread(entries, name, damage, &saved);
        if (QTest::currentTestFailed() || !damage.isEmpty())
            return;
        // The encoded key directly followed by the value shows that the bytes are stored under the
        // right field and not just somewhere in the section.
        QVERIFY(saved.contains(QCborValue(field).toCbor() + value));
        // The manifest carries the time of the save, so only the other sections can be compared
        // whole.
        if (name != QLatin1String("manifest.cbor"))
            QCOMPARE(saved, sectionBytes);
    }

    // A value the document could not take shows as the default, and what the user sets in its place is
    // written; fields it does not know stay.
    void changedValueIsWritten()
    {
        // Two sections are changed, so one save has to write a new annotation colour and a new
        // document title.
        Entries entries = m_entries;
        QCborMap bundle = sectionOf(entries, QStringLiteral("annotations.cbor"));
        QCborMap rectangle = recordIn(bundle, QStringLiteral("annotation:rectangle"));
        // The key exists, so only its value changes; the unknown field on the next line is added
        // after the record's own.
        rectangle.insert(QStringLiteral("color"), QStringLiteral("no colour"));
        rectangle.insert(QStringLiteral("fieldFromLater"), 1);
        replaceSection(entries, QStringLiteral("annotations.cbor"),
                       withRecord(bundle, QStringLiteral("annotation:rectangle"), rectangle));
        QCborMap manifest = sectionOf(entries, QStringLiteral("manifest.cbor"));
        QCborMap section = recordIn(manifest, QStringLiteral("document"));
        section.insert(QStringLiteral("title"), 12);
        replaceSection(entries, QStringLiteral("manifest.cbor"), withRecord(manifest, QStringLiteral("document"), section));
        const QString path = m_dir.filePath(QStringLiteral("edited.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(!document.isReadProtected());
        const QCborArray rows = bundle.value(QStringLiteral("annotations")).toArray();
        // The id comes from the section as it was before the change. That is still right, because
        // only the annotation inside the row was altered and the id belongs to the row.
        const QString id = rows.at(rowOf(bundle, QStringLiteral("rectangle"))).toMap().value(QStringLiteral("id")).toString();
        Annotation* annotation = document.getAnnotation(id);
        QVERIFY(annotation);
        // If the default were blue already, setting blue would change nothing and the test would
        // prove nothing.
        QVERIFY(annotation->property("color").value<QColor>() != QColor(Qt::blue));
        annotation->setProperty("color", QColor(Qt::blue));
        document.setTitle(QStringLiteral("Renamed"));
        QVERIFY(saveInPlace(document));

        // Opened only after the save, so that the entries read are those of the new file.
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        QCborMap reread;
        QVERIFY(DocumentSerializer::decodeSection(reader.readEntry(QStringLiteral("annotations.cbor")), &reread));
        const QCborMap stored = recordIn(reread, QStringLiteral("annotation:rectangle"));
        // Colours are stored as text with the alpha first, which makes opaque blue #ff0000ff.
        QCOMPARE(stored.value(QStringLiteral("color")).toString(), QColor(Qt::blue).name(QColor::HexArgb));
        // Setting the colour must not cost the record its unknown field: the program rewrites one
        // value, not the whole record.
        QCOMPARE(stored.value(QStringLiteral("fieldFromLater")), QCborValue(1));
        QVERIFY(DocumentSerializer::decodeSection(reader.readEntry(QStringLiteral("manifest.cbor")), &reread));
        QCOMPARE(recordIn(reread, QStringLiteral("document")).value(QStringLiteral("title")).toString(),
                 QStringLiteral("Renamed"));
    }

    // An annotation removed and brought back by undo keeps what its row was read with.
    void undoneRemovalKeepsTheRecord()
    {
        Entries entries = m_entries;
        QCborMap bundle = sectionOf(entries, QStringLiteral("annotations.cbor"));
        const QCborValue later(QStringLiteral("a later version"));
        const QString rectangle = QStringLiteral("rectangle");
        // Marks the annotation, the composition and the row itself. Each round reads from the
        // bundle the round before has changed, so the three fields add up.
        for (const QString& part : {QStringLiteral("annotation:"), QStringLiteral("composition:"), QStringLiteral("row:")}) {
            const QCborMap record = withField(recordIn(bundle, part + rectangle), QStringLiteral("fieldFromLater"), later);
            bundle = withRecord(bundle, part + rectangle, record);
        }
        replaceSection(entries, QStringLiteral("annotations.cbor"), bundle);
        const QString path = m_dir.filePath(QStringLiteral("undone.kescapture"));
        QVERIFY(writeArchive(path, entries));

        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(!document.isReadProtected());
        // Taken after the loop, so the expected row holds all three unknown fields, two of them in
        // its inner maps.
        const QCborMap row = recordIn(bundle, QStringLiteral("row:") + rectangle);
        // Removal goes through the command stack, since undo has to bring the annotation back
        // together with what was read for it.
        document.commandStack()->removeAnnotations({row.value(QStringLiteral("id")).toString()});
        // Arrow, rectangle and pen make three annotations, of which two are left until the undo.
        QCOMPARE(document.getAnnotationOrder().size(), 2);
        document.commandStack()->undo();
        QCOMPARE(document.getAnnotationOrder().size(), 3);
        QVERIFY(saveInPlace(document));

        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        QCborMap reread;
        QVERIFY(DocumentSerializer::decodeSection(reader.readEntry(QStringLiteral("annotations.cbor")), &reread));
        // Annotation and composition lie inside the row, so this one comparison covers all three
        // records.
        QCOMPARE(QCborValue(recordIn(reread, QStringLiteral("row:") + rectangle)).toCbor(), QCborValue(row).toCbor());
    }

    // A document this version wrote holds nothing it would write otherwise: it is written again as it was.
    void ownDocumentIsWrittenAsItWas()
    {
        const QString path = m_dir.filePath(QStringLiteral("own.kescapture"));
        QVERIFY(writeArchive(path, m_entries));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        // Nothing is remembered for the manifest or the sections when the program can write all of
        // it itself. Entries here would mean that a normal document is treated as holding
        // something foreign.
        QVERIFY(document.storedManifestFields().isEmpty());
        QVERIFY(document.storedSectionFields().isEmpty());
        QVERIFY(saveInPlace(document));
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        // The manifest is left out because its time of writing differs with each save.
        for (const QString& name : {QStringLiteral("frames/metadata.cbor"), QStringLiteral("annotations.cbor"),
                                    QStringLiteral("assets.cbor")})
            QCOMPARE(reader.readEntry(name), QCborValue(sectionOf(m_entries, name)).toCbor());
    }

private:
    // Opens the document of the entries, which opens with the damage; one that opens without any is saved
    // in place, and its section of the name read back.
    void saveInPlaceAndReread(const Entries& entries, const QString& name, const QString& damage, QByteArray* saved)
    {
        // The same file name serves all rows of both tests that call this; each call writes the
        // archive anew before loading it.
        const QString path = m_dir.filePath(QStringLiteral("changed.kescapture"));
        QVERIFY(writeArchive(path, entries));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        // The whole list is compared, so damage that was not expected fails as well as damage that
        // is missing.
        QCOMPARE(document.loadDamage(), damage.isEmpty() ? QStringList() : QStringList{damage});
        // Leaves the caller's bytes untouched, which is why callers stop at a damaged row before
        // using them.
        if (!damage.isEmpty())
            return;
        // A save that fails returns from here at once, and the caller learns of it through
        // currentTestFailed.
        QVERIFY(saveInPlace(document));
        ZipArchive reader;
        QVERIFY(reader.openForReading(path));
        *saved = reader.readEntry(name);
    }

    // Holds the archives the tests write and is removed with the test object.
    QTemporaryDir m_dir;
    // Filled once by initTestCase and only copied or read afterwards.
    Entries m_entries;
};

// Supplies main and the application object, whose event loop the waits in saveInPlace need.
QTEST_MAIN(TestDocumentRecords)
#include "tst_documentrecords.moc"
