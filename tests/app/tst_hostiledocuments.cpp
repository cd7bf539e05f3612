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
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")}});
        program.start({path});
        QVERIFY2(program.waitForOutput(loaded, 20000), qPrintable(program.output()));
        QVERIFY2(program.waitForOutput(QStringLiteral("Showing editor for document: "), 20000),
                 qPrintable(program.output()));
        // The frame palette and the editor's first frames run after the editor shows.
        QTest::qWait(3000);
        QVERIFY2(program.process().state() == QProcess::Running, qPrintable(program.output()));
        const qint64 peak = peakResidentBytes(program.process().processId());
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));
    }
};

QTEST_MAIN(TestHostileDocuments)
#include "tst_hostiledocuments.moc"
