// The program's peak memory above its idle, as a user meets it, on an Xvfb server of 1920x1080 with openbox
// that the benchmark starts itself: a saved document of 40 image assets of 8192x8192 on a 1600x900 frame,
// placed as the editor places an imported image, and an image file at each of the editor's pixel caps
// (8192x8192, and 16384x4096 at the widest side), each handed to a running program by a second
// `kestrelio <file>` until the editor shows it. The peak is the process's high-water RSS since its idle (the
// mark reset through /proc/<pid>/clear_refs), read after the editor has shown the file for a while; goal:
// within 1 GiB. Its peer, in the same run: a process of this benchmark that decodes the same picture whole
// once (one asset of the document), the least a program holding it whole pays.
//
//   build/bench/bench_memorybound      (it starts its own server)
#include "annotationfactory.h"
#include "assetmanager.h"
#include "capturestorage.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"
#include "owndisplay.h"
#include "screenwatch.h"
#include "storedframecapture.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPointF>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

const QString kProgram = QStringLiteral(KESTRELIO_EXECUTABLE);
constexpr int kTimeoutMs = 60000;
constexpr int kSettleMs = 8000;
constexpr double kGoalMiB = 1024;
constexpr uint32_t kDesktop = 0x6080a0;
const QColor kFrameColour(0xe0, 0x70, 0x20);
const QColor kAssetColour(0x30, 0xa0, 0x60);
constexpr int kAssets = 40;
constexpr int kAssetSide = 8192;

bool isColour(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 24 && std::abs(qGreen(pixel) - colour.green()) < 24
        && std::abs(qBlue(pixel) - colour.blue()) < 24;
}

// The file drawn: the frame's colour, or an asset's where one covers the centre of the screen.
bool showsFile(const QImage& screen)
{
    if (screen.isNull())
        return false;
    const QRgb centre = screen.pixel(screen.width() / 2, screen.height() / 2);
    return isColour(centre, kFrameColour) || isColour(centre, kAssetColour);
}

// One colour with a darker border, so the canvas is seen wherever the editor fits it.
QImage framed(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setPen(QPen(colour.darker(160), 24));
    painter.drawRect(image.rect().adjusted(12, 12, -12, -12));
    return image;
}

// An asset's file: its colour with a little noise in blocks, some 250 KB of JPEG as a photo-like image is.
QByteArray assetJpeg()
{
    QImage image = framed(QSize(kAssetSide, kAssetSide), kAssetColour);
    QPainter painter(&image);
    QRandomGenerator random(153);
    for (int y = 0; y < kAssetSide; y += 64) {
        for (int x = 0; x < kAssetSide; x += 64) {
            const int shade = int(random.bounded(9)) - 4;
            painter.fillRect(x + 24, y + 24, 16, 16, kAssetColour.lighter(100 + 2 * shade));
        }
    }
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(85);
    writer.write(image);
    return bytes;
}

bool save(Document& document, const QString& path)
{
    QEventLoop loop;
    bool saved = false;
    QObject::connect(&document, &Document::documentSaved, &loop, [&saved] { saved = true; });
    QObject::connect(&document, &Document::documentSaveCompleted, &loop, &QEventLoop::quit);
    document.saveWithThumbnailAsync(nullptr, path);
    loop.exec();
    return saved;
}

// The document of 40 assets, each in the box the editor gives an imported image: 1.1 times the frame's
// longer side, centred on it.
QString writeAssetDocument(const QString& folder, const QByteArray& jpeg)
{
    const QSize frame(1600, 900);
    Document document(storedFrameCapture(framed(frame, kFrameColour)));
    const double side = 1.1 * frame.width();
    for (int i = 0; i < kAssets; ++i) {
        const QString assetId = document.assetManager()->importFileData(QStringLiteral("asset.jpg"), jpeg);
        if (assetId.isEmpty())
            return {};
        document.commandStack()->addAnnotation(
            QStringLiteral("media"),
            {{QStringLiteral("assetId"), assetId},
             {QStringLiteral("originalWidth"), kAssetSide},
             {QStringLiteral("originalHeight"), kAssetSide},
             {QStringLiteral("position"), QPointF((frame.width() - side) / 2, (frame.height() - side) / 2)},
             {QStringLiteral("startPoint"), QPointF(0, 0)},
             {QStringLiteral("endPoint"), QPointF(side, side)}},
            {});
    }
    const QString path = folder + QStringLiteral("/forty-assets.kescapture");
    return save(document, path) ? path : QString();
}

QString writeImage(const QString& folder, const QSize& size)
{
    const QString path = folder + QStringLiteral("/image-%1x%2.png").arg(size.width()).arg(size.height());
    return framed(size, kFrameColour).save(path) ? path : QString();
}

double statusMiB(qint64 pid, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).simplified().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The RSS once the program's start-up work (windows made ahead, caches warmed) has ended: unchanged by
// more than 2 MiB over two seconds.
double settledRss(qint64 pid)
{
    double last = statusMiB(pid, "VmRSS");
    for (int i = 0; i < 30; ++i) {
        pause(2000);
        const double now = statusMiB(pid, "VmRSS");
        if (now < 0 || std::abs(now - last) <= 2)
            return now;
        last = now;
    }
    return last;
}

// Lowers the process's high-water RSS to its RSS now.
bool resetPeak(qint64 pid)
{
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

struct Peak
{
    double idleMiB = 0;
    double aboveIdleMiB = 0;
};

std::optional<Peak> measureProgram(ScreenWatch& screen, const QString& file)
{
    ProgramFolders folders;
    folders.seed({{QStringLiteral("system/startWithSystem"), false}});
    const QProcessEnvironment environment = folders.environment();
    QProcess program;
    if (!startProgramToIdle(program, kProgram, environment))
        return std::nullopt;
    Peak peak;
    peak.idleMiB = settledRss(program.processId());
    if (peak.idleMiB < 0 || !resetPeak(program.processId())) {
        QTextStream(stderr) << "cannot read or reset the program's memory\n";
        return std::nullopt;
    }
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(kProgram, {file});
    const bool shown = screen.waitUntil(showsFile, kTimeoutMs);
    if (!second.waitForFinished(kTimeoutMs))
        second.kill();
    if (!shown) {
        QTextStream(stderr) << "the editor did not show " << file << ":\n" << program.readAll().right(4000) << "\n";
        return std::nullopt;
    }
    pause(kSettleMs);
    const double high = statusMiB(program.processId(), "VmHWM");
    program.kill();
    program.waitForFinished(5000);
    if (high < 0)
        return std::nullopt;
    peak.aboveIdleMiB = high - peak.idleMiB;
    return peak;
}

// The peer's process (`--decode-peer FILE`): decodes the picture whole once; prints its peak above idle in MiB.
int runDecodePeer(const QString& file)
{
    const qint64 pid = QCoreApplication::applicationPid();
    const double idle = statusMiB(pid, "VmRSS");
    QImageReader reader(file);
    const QImage image = reader.read();
    if (image.isNull() || idle < 0)
        return 1;
    QTextStream(stdout) << statusMiB(pid, "VmHWM") - idle << "\n";
    return 0;
}

std::optional<double> measurePeer(const QString& file)
{
    QProcess peer;
    peer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--decode-peer"), file});
    if (!peer.waitForFinished(kTimeoutMs) || peer.exitCode() != 0)
        return std::nullopt;
    return peer.readAllStandardOutput().trimmed().toDouble();
}

}

int main(int argc, char* argv[])
{
    const bool decodePeer = QByteArrayView(argc > 1 ? argv[1] : "") == "--decode-peer";
    if (decodePeer) {
        QCoreApplication application(argc, argv);
        CaptureStorage::applyImageAllocationLimit();
        return argc > 2 ? runDecodePeer(QString::fromLocal8Bit(argv[2])) : 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    CaptureStorage::applyImageAllocationLimit();
    AnnotationFactory::initialize();
    Logger::s_logLevel = Logger::Error;
    QTemporaryDir folder;
    const QByteArray jpeg = assetJpeg();
    const QString assetFile = folder.filePath(QStringLiteral("asset.jpg"));
    QFile asset(assetFile);
    if (jpeg.isEmpty() || !asset.open(QIODevice::WriteOnly) || asset.write(jpeg) != jpeg.size())
        return 1;
    asset.close();

    struct Row
    {
        QString label;
        QString file;
        QString peerFile;
    };
    const QString document = writeAssetDocument(folder.path(), jpeg);
    const QString square = writeImage(folder.path(), QSize(8192, 8192));
    const QString wide = writeImage(folder.path(), QSize(16384, 4096));
    if (document.isEmpty() || square.isEmpty() || wide.isEmpty())
        return 1;
    const QList<Row> rows{
        {QStringLiteral("document, 40 assets of 8192x8192 (%1 MB)").arg(QFileInfo(document).size() / 1e6, 0, 'f', 1),
         document, assetFile},
        {QStringLiteral("image 8192x8192, the pixel cap"), square, square},
        {QStringLiteral("image 16384x4096, the side cap"), wide, wide},
    };

    ManagedDisplay display;
    if (!display.start())
        return 1;
    ScreenWatch screen;
    if (!screen.isValid())
        return 1;
    screen.paintDesktop(kDesktop);

    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(1);
    out << "kestrelio peak RSS above idle while the editor shows a file handed over, Xvfb 1920x1080 with openbox; "
           "goal: within "
        << kGoalMiB << " MiB\n";
    bool allWithin = true;
    for (const Row& row : rows) {
        const std::optional<Peak> peak = measureProgram(screen, row.file);
        const std::optional<double> peer = measurePeer(row.peerFile);
        if (!peak || !peer)
            return 1;
        const bool within = peak->aboveIdleMiB <= kGoalMiB;
        allWithin = allWithin && within;
        out << qSetFieldWidth(48) << Qt::left << row.label << qSetFieldWidth(0) << peak->aboveIdleMiB
            << " MiB (idle " << peak->idleMiB << ")   peer, one picture decoded whole: " << *peer << " MiB   "
            << (within ? "within" : "MISSED") << "\n";
    }
    return allWithin ? 0 : 2;
}
