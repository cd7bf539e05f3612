#include "guistallprobe.h"
#include "programrun.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <zlib.h>

namespace {

void appendChunk(QByteArray* png, const char* type, const QByteArray& data)
{
    const auto bigEndian = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    const QByteArray typed = QByteArray(type, 4) + data;
    *png += bigEndian(quint32(data.size())) + typed
            + bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

// A PNG of side x side transparent pixels, deflated a row at a time: the test never holds the pixels.
QByteArray blankPng(int side)
{
    QByteArray header(13, '\0');
    for (int shift = 0; shift < 4; ++shift) {
        header[3 - shift] = char(side >> (8 * shift));
        header[7 - shift] = char(side >> (8 * shift));
    }
    header[8] = 8;
    header[9] = 6;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const QByteArray row(1 + 4 * side, '\0');
    QByteArray deflated;
    QByteArray out(1 << 16, Qt::Uninitialized);
    for (int y = 0; y <= side; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        stream.avail_in = y < side ? uInt(row.size()) : 0;
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(out.size());
            deflate(&stream, y < side ? Z_NO_FLUSH : Z_FINISH);
            deflated += out.left(out.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(&png, "IHDR", header);
    appendChunk(&png, "IDAT", deflated);
    appendChunk(&png, "IEND", {});
    return png;
}

// The image as Qt's INI text writes a stored QImage: its variant's stream form, every byte escaped. The
// stream's head is taken from Qt's own form of a small image.
QByteArray variantImageValue(const QByteArray& png)
{
    QByteArray small;
    QDataStream stream(&small, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_0);
    stream << QVariant(QImage(1, 1, QImage::Format_ARGB32));
    const QByteArray bytes = small.left(small.indexOf("\x89PNG")) + png;
    QByteArray value = "@Variant(";
    for (const char byte : bytes)
        value += "\\x" + QByteArray::number(uchar(byte), 16).rightJustified(2, '0');
    return value + ")";
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}

// The real program started on a settings file it does not fully know: what it does not read costs it
// nothing at start and stays in the file as it was through its write-backs.
class TestHostileSettings : public QObject
{
    Q_OBJECT

private slots:
    void startsOnAForeignSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("foreign");
        QByteArray deep = "[" + QByteArray("level/").repeated(40) + "leaf]\n";
        for (int index = 0; index < 100000; ++index)
            deep += "key" + QByteArray::number(index) + "=1\n";
        QTest::newRow("deep group of 100,000 keys") << deep;
        QTest::newRow("16000 x 16000 image in variant encoding")
            << "[cache]\nthumbnail=" + variantImageValue(blankPng(16000)) + "\n";
    }

    void startsOnAForeignSettingsFile()
    {
        QFETCH(QByteArray, foreign);
        ProgramRun program;
        program.seed({{QStringLiteral("legal/accepted"), true},
                      {QStringLiteral("onboarding/dontShowAgain"), true},
                      {QStringLiteral("changelog/lastSeenBuild"), QStringLiteral("1875")}});
        {
            QFile settings(program.settingsFile());
            QVERIFY(settings.open(QIODevice::Append));
            QCOMPARE(settings.write(foreign), foreign.size());
        }
        const qint64 before = fileBytes(program.settingsFile()).size();

        program.start();
        QVERIFY2(program.waitForOutput(QStringLiteral("Primary instance started")), qPrintable(program.output()));
        // Start-up goes on from here on the GUI thread: the tray, the hotkeys, the first write-back.
        const QString socket = program.path(QStringLiteral("runtime/com.orvendale.kestrelio"));
        const QDeadlineTimer settled(8000);
        while (!settled.hasExpired()) {
            GuiStallProbe::send(socket);
            program.process().waitForReadyRead(100);
        }
        QVERIFY2(program.process().state() == QProcess::Running, qPrintable(program.output()));
        const qint64 stall = GuiStallProbe::longestStallMs(program.output());
        QVERIFY2(stall >= 0 && stall < 2000, qPrintable(QStringLiteral("GUI thread stood still for %1 ms").arg(stall)));
        const qint64 peak = program.peakResidentBytes();
        QVERIFY2(peak > 0 && peak < (qint64(1) << 30), qPrintable(QString::number(peak)));

        program.process().terminate();
        QVERIFY(program.waitForExit());
        const QByteArray after = fileBytes(program.settingsFile());
        QVERIFY(after.contains(foreign.trimmed()));
        QVERIFY2(after.size() < before + 4096, qPrintable(QStringLiteral("%1 -> %2 bytes").arg(before).arg(after.size())));
        QVERIFY(after.contains("accepted=true"));
    }
};

QTEST_MAIN(TestHostileSettings)
#include "tst_hostilesettings.moc"
