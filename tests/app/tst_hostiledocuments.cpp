#include "annotationfactory.h"
#include "documenttestsupport.h"
#include "programrun.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QTest>

#include <climits>

using namespace DocumentTestSupport;

namespace {

// The most memory the process has held, from /proc; -1 once it is gone.
qint64 peakResidentBytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void seedAndStart(ProgramRun& program, const QString& path)
{
    program.seed({{QStringLiteral("legal/accepted"), true},
                  {QStringLiteral("onboarding/dontShowAgain"), true},
                  {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")}});
    program.start({path});
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}

// Crafted documents opened by the real program from its command line: it shows each in the editor and
// keeps running, read-protected where the file holds what it cannot take whole.
class TestHostileDocuments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { AnnotationFactory::initialize(); }

    void opensWithoutCrashing_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("loaded");
        const QString whole = QStringLiteral("Document loaded successfully");
        const QString damaged = QStringLiteral("Document loaded with damaged content; it is read-protected");
        QTest::newRow("frame index past the frames") << "frame index" << whole;
        QTest::newRow("repeated annotation keys") << "repeated keys" << damaged;
        QTest::newRow("first frame file missing") << "missing frame" << damaged;
    }

    void opensWithoutCrashing()
    {
        QFETCH(QString, damage);
        QFETCH(QString, loaded);
        ProgramRun program;
        Entries entries = savedEntries(program.path(QStringLiteral("home")));
        QVERIFY(!entries.isEmpty());
        for (auto it = entries.begin(); it != entries.end();) {
            if (damage == QLatin1String("frame index") && it->first == QLatin1String("frames/metadata.cbor")) {
                QCborMap metadata = QCborValue::fromCbor(it->second).toMap();
                metadata.insert(QStringLiteral("currentFrameIndex"), INT_MAX);
                it->second = QCborValue(metadata).toCbor();
            } else if (damage == QLatin1String("repeated keys") && it->first == QLatin1String("annotations.cbor")) {
                it->second = withRepeatedKeys(it->second);
            } else if (damage == QLatin1String("missing frame") && it->first == QLatin1String("frames/0.png")) {
                it = entries.erase(it);
                continue;
            }
            ++it;
        }
        const QString path = program.path(QStringLiteral("home/crafted.kescapture"));
        QVERIFY(writeArchive(path, entries));
        seedAndStart(program, path);
        QVERIFY2(program.waitForOutput(loaded, 20000), qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: "), 20000),
                 qPrintable(program.output()));
        // The frame palette and the editor's first frames run after the editor shows.
        QTest::qWait(3000);
        QVERIFY2(program.process().state() == QProcess::Running, qPrintable(program.output()));
        const qint64 peak = peakResidentBytes(program.process().processId());
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));
    }

    // A small file that declares more image than a document holds is refused, or opened without
    // what is past the limit, from what its headers say: the program stays within its memory.
    void staysWithinTheLimits_data()
    {
        QTest::addColumn<QString>("crafted");
        QTest::addColumn<QString>("outcome");
        const QString refused = QStringLiteral("Refusing image");
        QTest::newRow("webp declaring 16000x16000") << "declared.webp" << refused;
        QTest::newRow("png declaring 22000x22000") << "declared.png" << refused;
        QTest::newRow("tiff declaring 20000x20000") << "declared.tiff" << refused;
        QTest::newRow("four frames of 16000x16000") << "frames" << "Refusing capture: The image is 16000x16000";
        QTest::newRow("forty assets of 8192x8192")
            << "assets" << "Document loaded with damaged content; it is read-protected";
        QTest::newRow("ten records of one stored frame") << "shared" << "Archive entries share their stored data";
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
        seedAndStart(program, path);
        QVERIFY2(program.waitForOutput(outcome, 20000), qPrintable(program.output()));
        QTest::qWait(3000);
        QVERIFY2(program.process().state() == QProcess::Running, qPrintable(program.output()));
        const qint64 peak = peakResidentBytes(program.process().processId());
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));
    }
};

QTEST_MAIN(TestHostileDocuments)
#include "tst_hostiledocuments.moc"
