/*
 * Writes crafted documents into a temporary folder and opens them through DocumentSerializer, to
 * pin how much annotation text and how many annotations a load lets in. The helper at the end
 * takes an ordinary saved document, swaps its annotations.cbor entry for a generated bundle and
 * packs it again. Overlong text is shortened and the load succeeds, while too many annotations
 * make the whole load fail with one error. Qt Test calls the slot ending in _data first and then
 * runs its namesake once per row.
 */
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentserializer.h"
#include "documenttestsupport.h"
#include "logger.h"
#include "processcputimer.h"
#include "stickynoteannotation.h"
#include "textannotation.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QTemporaryDir>
#include <QTest>

using namespace DocumentTestSupport;

// What a document may hold in annotations is what the editor can show: a text as long as a user can type,
// and no more annotations than the editor is built to show at once.
class TestAnnotationLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        Logger::s_logLevel = Logger::Critical;
        QVERIFY(m_dir.isValid());
    }

    void loadedTextIsCutToWhatTheEditorTakes_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kept");
        // Qt Test checks each row value against its column type at run time, so the limits are
        // held as int to match the kept column.
        const int textLimit = TextAnnotation::MaxTextLength;
        const int noteLimit = StickyNoteAnnotation::MaxTextLength;
        const QString pair = QStringLiteral("\U0001F600");
        // 50 << 20 is 52,428,800 characters, and a QString spends two bytes on each, so this row
        // alone takes about 100 MB in memory.
        QTest::newRow("text of 50 MB") << "text" << QString(50 << 20, QLatin1Char('w')) << textLimit;
        QTest::newRow("text of 50 MB of words") << "text" << QStringLiteral("word ").repeated(10 << 20) << textLimit;
        QTest::newRow("text at the limit") << "text" << QString(textLimit, QLatin1Char('w')) << textLimit;
        // The emoji takes two UTF-16 units, so the text is textLimit + 1 long. A cut at textLimit
        // would leave half a pair, hence the whole pair must go and textLimit - 1 units stay.
        QTest::newRow("text parting a surrogate pair at the limit")
            << "text" << QString(textLimit - 1, QLatin1Char('w')) + pair << textLimit - 1;
        QTest::newRow("sticky note of 50 MB") << "sticky_note" << QString(50 << 20, QLatin1Char('w')) << noteLimit;
        QTest::newRow("sticky note under the limit") << "sticky_note" << QStringLiteral("a note") << 6;
    }

    void loadedTextIsCutToWhatTheEditorTakes()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(int, kept);
        const QString path = writeDocument(
            annotationBundle(1, QCborMap{{QStringLiteral("type"), type}, {QStringLiteral("text"), text}}));
        text.clear();

        // Started after the file is written, so that building the huge text does not count towards
        // the 2000 ms allowed for loading.
        ProcessCpuTimer cpu;
        cpu.start();
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QVERIFY(serializer.loadDocument(&document, path));
        QVERIFY(!document.isReadProtected());
        QCOMPARE(document.compositionModel()->rowCount(), 1);
        const Annotation* annotation = document.compositionModel()->getAnnotation(QStringLiteral("annotation-0"));
        QVERIFY(annotation);
        QCOMPARE(annotation->property("text").toString().size(), kept);
        QVERIFY2(cpu.elapsed() < 2000, qPrintable(QStringLiteral("%1 ms of CPU").arg(cpu.elapsed())));
    }

    // Past the limit the document is refused with a message that names it, before any annotation is made.
    void documentOfTooManyAnnotationsIsRefused_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("opens");
        const int limit = int(CompositionModel::MaxAnnotations);
        QTest::newRow("at the limit") << limit << true;
        QTest::newRow("one past the limit") << limit + 1 << false;
        // Holds only while MaxAnnotations is below 20,000.
        QTest::newRow("20,000") << 20000 << false;
    }

    void documentOfTooManyAnnotationsIsRefused()
    {
        QFETCH(int, count);
        QFETCH(bool, opens);
        const QString path = writeDocument(annotationBundle(count, QCborMap{{QStringLiteral("type"), QStringLiteral("line")}}));
        Document document(new CaptureModel);
        DocumentSerializer serializer;
        QStringList errors;
        connect(&serializer, &DocumentSerializer::error,
                [&errors](const QString& message, const QString&) { errors.append(message); });
        QCOMPARE(serializer.loadDocument(&document, path), opens);
        // A refused load must leave the model empty, not filled up to the limit.
        QCOMPARE(document.compositionModel()->rowCount(), opens ? count : 0);
        const QStringList expected{QStringLiteral("This capture holds %1 annotations, more than the %2 that can be "
                                                  "opened. Your capture has not been changed.")
                                       .arg(count)
                                       .arg(CompositionModel::MaxAnnotations)};
        QCOMPARE(errors, opens ? QStringList() : expected);
    }

private:
    // A saved document of two frames with its annotations replaced by the bundle.
    QString writeDocument(const QByteArray& annotations)
    {
        Entries entries = savedEntries(m_dir.path());
        // Bound by reference, so the assignment changes the entry inside entries and not a copy.
        for (auto& [name, bytes] : entries) {
            if (name == QLatin1String("annotations.cbor"))
                bytes = annotations;
        }
        const QString path = m_dir.filePath(QStringLiteral("crafted.kescapture"));
        // An empty path tells the caller that the archive could not be written.
        return writeArchive(path, entries) ? path : QString();
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(TestAnnotationLimits)
#include "tst_annotationlimits.moc"
