#include "annotationfactory.h"
#include "compositionmodel.h"
#include "documenttestsupport.h"
#include "freehandannotation.h"
#include "guistallprobe.h"
#include "programrun.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTime>

#include <algorithm>
#include <climits>

using namespace DocumentTestSupport;

namespace {

void seedAndStart(ProgramRun& program, const QStringList& arguments)
{
    program.seedReturningUser();
    program.start(arguments);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The milliseconds from the log line holding `first` to the next one holding `second`; -1 without them.
qint64 loggedGapMs(const QString& output, const QString& first, const QString& second)
{
    const QRegularExpression lines(QStringLiteral("\\[(\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d)\\][^\\n]*(%1|%2)")
                                       .arg(QRegularExpression::escape(first), QRegularExpression::escape(second)));
    qint64 start = -1;
    for (auto it = lines.globalMatch(output); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const qint64 time = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss.zzz")).msecsSinceStartOfDay();
        if (match.captured(2) == first) {
            start = time;
        } else if (start >= 0) {
            constexpr qint64 day = 24 * 3600 * 1000;
            return ((time - start) % day + day) % day;
        }
    }
    return -1;
}

}

// Crafted documents opened by the real program from its command line: it shows each in the editor and
// keeps running, read-protected where the file holds what it cannot take whole, or refuses it with a
// message; its GUI thread stands still at most two seconds longer than for a plain document.
class TestHostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        AnnotationFactory::initialize();
        QVERIFY2(runOn(QString(), QStringLiteral("Document loaded successfully"), true, &m_baselineStallMs),
                 qPrintable(m_failure));
    }

    void opensWithoutCrashing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<bool>("shown");
        const QString whole = QStringLiteral("Document loaded successfully");
        const QString damaged = QStringLiteral("Document loaded with damaged content; it is read-protected");
        QTest::newRow("frame index past the frames") << "frame index" << whole << true;
        QTest::newRow("repeated annotation keys") << "repeated keys" << damaged << true;
        QTest::newRow("first frame file missing") << "missing frame" << damaged << true;
        QTest::newRow("text annotation of 50 MB") << "long text" << whole << true;
        QTest::newRow("title of 20 million characters") << "long title" << whole << true;
        QTest::newRow("stroke of 249,999 points") << "long stroke" << whole << true;
        QTest::newRow("frame and two images of 8000x8000") << "large images" << whole << true;
        // Decoding this frame takes about 800 ms, less than a plain document's stall varies between runs here:
        // that the frame loader decodes it off the GUI thread is shown in tst_captureframeexchange.
        QTest::newRow("frame of 8000x8000") << "large frame" << whole << true;
        QTest::newRow("20,000 annotations") << "20000 annotations"
                                            << QStringLiteral("Failed to load document: This capture holds 20000 annotations")
                                            << false;
    }

    void opensWithoutCrashing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, loaded);
        QFETCH(bool, shown);
        const qint64 stall = GuiStallProbe::shorterStall(
            [&](qint64* measured) { return runOn(damage, loaded, shown, measured); }, m_baselineStallMs + kSlackMs);
        QVERIFY2(stall >= 0, qPrintable(m_failure));
        // What the editor costs to show any document on this machine is the baseline's.
        QVERIFY2(stall < m_baselineStallMs + kSlackMs,
                 qPrintable(QStringLiteral("GUI thread stood still for %1 ms against %2 ms for a plain document")
                                .arg(stall)
                                .arg(m_baselineStallMs)));
    }

    // A small file that declares more image than a document holds is refused, or opened without
    // what is past the limit, from what its headers say, and so is an image file that holds far less or
    // far more than its image: the program stays within its memory.
    void staysWithinTheLimits_data()
    {
        QTest::addColumn<QString>("crafted");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("Refusing image");
        QTest::newRow("webp declaring 16000x16000") << "declared.webp" << refused;
        QTest::newRow("png declaring 22000x22000") << "declared.png" << refused;
        QTest::newRow("tiff declaring 20000x20000") << "declared.tiff" << refused;
        QTest::newRow("16-bit png of 8192x8192 with 100 bytes of image data") << "deep.png" << refused;
        QTest::newRow("jpeg with 1 GiB of comment segments") << "comments.jpg" << refused;
        QTest::newRow("four frames of 16000x16000") << "frames" << "Refusing capture: The image is 16000x16000";
        QTest::newRow("forty assets of 8192x8192")
            << "assets" << "Document loaded with damaged content; it is read-protected";
        QTest::newRow("ten records of one stored frame") << "shared" << "its entries share their stored data";
    }

    void staysWithinTheLimits()
    {
        QFETCH(QString, crafted);
        QFETCH(QString, outcome);
        ProgramRun program;
        QString path = program.path(QStringLiteral("home/") + crafted);
        if (crafted.startsWith(QLatin1String("declared."))) {
            const QByteArray format = crafted.section(QLatin1Char('.'), 1).toLatin1();
            const QSize size = format == "webp" ? QSize(16000, 16000) : format == "png" ? QSize(22000, 22000)
                                                                                          : QSize(20000, 20000);
            QVERIFY(writeFile(path, imageHeader(format, size)));
        } else if (crafted == QLatin1String("deep.png")) {
            QVERIFY(writeFile(path, zeroPng(QSize(8192, 8192), 16, 6, 100)));
        } else if (crafted == QLatin1String("comments.jpg")) {
            QVERIFY(writePaddedJpeg(path, QStringLiteral("comments"), qint64(1) << 30));
        } else {
            Entries entries = savedEntries(program.path(QStringLiteral("home")));
            QVERIFY(!entries.isEmpty());
            const QByteArray png = encodedPng(QSize(2000, 2000));
            if (crafted == QLatin1String("frames"))
                replaceFrames(entries, QList<QSize>(4, QSize(16000, 16000)), png);
            else if (crafted == QLatin1String("assets"))
                addAssets(entries, 40, imageHeader("png", QSize(8192, 8192)), QSize(8192, 8192));
            else
                replaceFrames(entries, QList<QSize>(10, QSize(2000, 2000)), png);
            path += QStringLiteral(".kescapture");
            QVERIFY(writeArchive(path, entries));
            QStringList sharing;
            for (int index = 1; crafted == QLatin1String("shared") && index < 10; ++index)
                sharing.append(QStringLiteral("frames/%1.png").arg(index));
            QVERIFY(shareStoredData(path, sharing, QStringLiteral("frames/0.png")));
        }
        seedAndStart(program, {path});
        QVERIFY2(program.waitForOutput(outcome), qPrintable(program.output()));
        QTest::qWait(3000);
        QVERIFY2(program.process().state() == QProcess::Running, qPrintable(program.output()));
        const qint64 peak = program.peakResidentBytes();
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));
    }

    // As many shadowed lines as a document may hold: the editor builds each one's renderer, but no
    // selection overlay or outline it does not show, and draws the shadows its shadow budget has room
    // for. The program stays within a GiB above both its idle memory and the same lines without their
    // shadows. Every shadow drawn took it to 5 GB; every row's overlays and a chain of six blurred
    // textures a shadow, to 15 s from its window to being shown and 7.6 GB.
    void showsTheMostAnnotationsADocumentHolds()
    {
        qint64 idlePeak = -1;
        {
            ProgramRun idle;
            seedAndStart(idle, {});
            QVERIFY2(idle.waitForOutput(QStringLiteral("Splash dismissed, flushing pending window actions")),
                     qPrintable(idle.output()));
            QTest::qWait(8000);
            idlePeak = idle.peakResidentBytes();
            QVERIFY2(idlePeak > 0, qPrintable(idle.output()));
        }
        const qint64 plainPeak = peakShowingLines(false);
        QVERIFY2(plainPeak > 0, qPrintable(m_failure));
        const qint64 shadowedPeak = peakShowingLines(true);
        QVERIFY2(shadowedPeak > 0, qPrintable(m_failure));
        const QString peaks = QStringLiteral("peak resident memory idle %1 MB, without shadows %2 MB, with them %3 MB")
                                  .arg(idlePeak >> 20)
                                  .arg(plainPeak >> 20)
                                  .arg(shadowedPeak >> 20);
        qInfo().noquote() << peaks;
        QVERIFY2(shadowedPeak - plainPeak < (qint64(1) << 30), qPrintable(peaks));
        QVERIFY2(shadowedPeak - idlePeak < (qint64(1) << 30), qPrintable(peaks));
    }

private:
    // How much longer than for a plain document the GUI thread may stand still.
    static constexpr qint64 kSlackMs = 2000;
    // A title of 20 million characters: the X server refuses a window title of that length.
    static constexpr int kLongTitleRepeats = 20000000 / 6;

    // Opens the saved document as the case alters it, probing the GUI thread on the way; false with the
    // reason in m_failure when the program does not get through it, runs over memory or ends.
    bool runOn(const QString& damage, const QString& loaded, bool shown, qint64* stall)
    {
        ProgramRun program;
        Entries entries = savedEntries(program.path(QStringLiteral("home")));
        // A frame and two images that together come just under the pixels a document may hold.
        if (damage.startsWith(QLatin1String("large "))) {
            const QSize large(8000, 8000);
            const QByteArray png = encodedPng(large);
            replaceFrames(entries, {large}, png);
            if (damage == QLatin1String("large images"))
                addAssets(entries, 2, png, large);
        }
        for (auto it = entries.begin(); it != entries.end();) {
            if (damage == QLatin1String("frame index") && it->first == QLatin1String("frames/metadata.cbor")) {
                QCborMap metadata = QCborValue::fromCbor(it->second).toMap();
                metadata.insert(QStringLiteral("currentFrameIndex"), INT_MAX);
                it->second = QCborValue(metadata).toCbor();
            } else if (damage == QLatin1String("long title") && it->first == QLatin1String("manifest.cbor")) {
                QCborMap manifest = QCborValue::fromCbor(it->second).toMap();
                QCborMap document = manifest.value(QStringLiteral("document")).toMap();
                document.insert(QStringLiteral("title"), QStringLiteral("Title ").repeated(kLongTitleRepeats));
                manifest.insert(QStringLiteral("document"), document);
                it->second = QCborValue(manifest).toCbor();
            } else if (damage == QLatin1String("missing frame") && it->first == QLatin1String("frames/0.png")) {
                it = entries.erase(it);
                continue;
            } else if (it->first == QLatin1String("annotations.cbor")) {
                it->second = craftedAnnotations(damage, it->second);
            }
            ++it;
        }
        const QString path = program.path(QStringLiteral("home/crafted.kescapture"));
        if (entries.isEmpty() || !writeArchive(path, entries))
            return fail(QStringLiteral("no crafted document"));
        program.seedReturningUser();
        // Debug lines for every annotation would weigh on the thread being measured.
        program.environment().insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("INFO"));
        program.start({path});
        if (!probeUntil(program, QStringLiteral("Loading document from: "), false) || !probeUntil(program, loaded, true)
            || (shown && !probeUntil(program, QStringLiteral("Showing editor for document: "), true)))
            return fail(program.failureReport());
        // The frame palette and the editor's first frames run after the editor shows.
        probeFor(program, 8000);
        if (program.process().state() != QProcess::Running)
            return fail(program.failureReport());
        const qint64 peak = program.peakResidentBytes();
        if (peak <= 0 || peak >= (qint64(1) << 30))
            return fail(QStringLiteral("peak resident memory %1 bytes").arg(peak));
        // A title is logged cut short, never whole: no line comes near its length (the stall probe's own
        // lines make the output long, not wide).
        if (damage == QLatin1String("long title")) {
            const QStringList lines = program.output().split(QLatin1Char('\n'));
            const auto widest = std::max_element(lines.cbegin(), lines.cend(),
                                                 [](const QString& a, const QString& b) { return a.size() < b.size(); });
            if (widest != lines.cend() && widest->size() >= kLongTitleRepeats / 100)
                return fail(QStringLiteral("a line of %1 characters in the output").arg(widest->size()));
        }
        *stall = GuiStallProbe::longestStallMs(program.output());
        if (*stall < 0)
            return fail(QStringLiteral("no stall probe reached the GUI thread"));
        return true;
    }

    // The peak memory of the program showing as many lines as a document holds, with or without their
    // shadows; -1 with the reason in m_failure when it does not show them in time or ends.
    qint64 peakShowingLines(bool shadowed)
    {
        ProgramRun program;
        Entries entries = savedEntries(program.path(QStringLiteral("home")));
        if (entries.isEmpty())
            return failedPeak(QStringLiteral("no saved document"));
        const QCborMap line{{QStringLiteral("type"), QStringLiteral("line")},
                            {QStringLiteral("shadowEnabled"), shadowed}};
        for (auto& [name, data] : entries) {
            if (name == QLatin1String("annotations.cbor"))
                data = annotationBundle(int(CompositionModel::MaxAnnotations), line);
        }
        const QString path = program.path(QStringLiteral("home/limit.kescapture"));
        if (!writeArchive(path, entries))
            return failedPeak(QStringLiteral("no crafted document"));
        program.environment().insert(QStringLiteral("KESTRELIO_LOG_LEVEL"), QStringLiteral("INFO"));
        seedAndStart(program, {path});
        if (!program.waitForOutput(QStringLiteral("Showing editor for document: "), 30000))
            return failedPeak(program.failureReport());
        const qint64 building = loggedGapMs(program.output(), QStringLiteral("Created Editor window instance"),
                                            QStringLiteral("Showing editor for document: "));
        if (building < 0 || building >= 9000)
            return failedPeak(QStringLiteral("shown after %1 ms").arg(building));
        // The shadows are drawn in the frames after the editor shows.
        QTest::qWait(8000);
        if (program.process().state() != QProcess::Running)
            return failedPeak(program.failureReport());
        return program.peakResidentBytes();
    }

    bool fail(const QString& reason)
    {
        m_failure = reason;
        return false;
    }

    qint64 failedPeak(const QString& reason)
    {
        m_failure = reason;
        return -1;
    }

    // The annotation section a case stands for, or the saved one as it is.
    static QByteArray craftedAnnotations(const QString& damage, const QByteArray& saved)
    {
        const QCborMap line{{QStringLiteral("type"), QStringLiteral("line")}};
        if (damage == QLatin1String("repeated keys"))
            return withRepeatedKeys(saved);
        if (damage == QLatin1String("long text")) {
            const QCborMap text{{QStringLiteral("type"), QStringLiteral("text")},
                                {QStringLiteral("text"), QStringLiteral("word ").repeated(10 << 20)}};
            return annotationBundle(1, text);
        }
        if (damage == QLatin1String("long stroke"))
            return annotationBundle(1, scribble(FreehandAnnotation::MaxLoadedPoints - 1));
        if (damage == QLatin1String("20000 annotations"))
            return annotationBundle(20000, line);
        return saved;
    }

    // A pen stroke back and forth over a field of 4000 x 4000, as a long scribble would be.
    static QCborMap scribble(int points)
    {
        QCborArray stroke;
        for (int index = 0; index < points; ++index) {
            const int row = index / 1000;
            const int column = row % 2 == 0 ? index % 1000 : 999 - index % 1000;
            stroke.append(column * 4.0);
            stroke.append(row * 16.0);
            stroke.append(0.5);
        }
        return {{QStringLiteral("type"), QStringLiteral("pen")}, {QStringLiteral("strokeData"), stroke}};
    }

    static QString socketOf(ProgramRun& program)
    {
        return program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
    }

    // Waits for the text in the output, probing the GUI thread meanwhile when `probing` is true.
    static bool probeUntil(ProgramRun& program, const QString& text, bool probing)
    {
        const QDeadlineTimer deadline(20000);
        while (!program.output().contains(text)) {
            if (deadline.hasExpired() || program.process().state() == QProcess::NotRunning)
                return false;
            if (probing)
                GuiStallProbe::send(socketOf(program));
            program.process().waitForReadyRead(100);
        }
        return true;
    }

    static void probeFor(ProgramRun& program, int milliseconds)
    {
        const QDeadlineTimer deadline(milliseconds);
        while (!deadline.hasExpired()) {
            GuiStallProbe::send(socketOf(program));
            program.process().waitForReadyRead(100);
        }
    }

    qint64 m_baselineStallMs = -1;
    QString m_failure;
};

QTEST_MAIN(TestHostileDocuments)
#include "tst_hostiledocuments.moc"
