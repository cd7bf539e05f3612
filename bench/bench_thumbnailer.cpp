// The file manager's thumbnailer as a whole process, on two documents saved by the program's own save:
// one 3840x2160 frame, and thirty such frames. Each size runs 20 times; the median wall time and the
// peak RSS are printed beside the floor (bench_thumbnailfloor): a process that only decodes the same
// stored picture from a plain file with the thumbnailer's own routine and writes the same PNG. The cost of decoding one
// 3840x2160 frame PNG is printed for scale.
#include "document.h"
#include "documentserializer.h"
#include "kescaptureentries.h"
#include "logger.h"
#include "screenlikeframe.h"
#include "ziparchive.h"

#include <QCborArray>
#include <QCborMap>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr int kRuns = 20;
const QSize kFrameSize(3840, 2160);
const QList<int> kSizes = {128, 256, 512, 1024};
const QString kThumbnailer = QStringLiteral(THUMBNAILER_PATH);
const QString kFloor = QStringLiteral(FLOOR_PATH);

struct ProcessCost
{
    double medianMs = 0;
    double peakMiB = 0;
    bool allSucceeded = true;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the command `runs` times as a grandchild under GNU time: a peak RSS read by wait4 of our own
// child would carry this process's size, which survives exec. The wall time runs from spawn to reap.
ProcessCost measureProcess(const QStringList& command, int runs, const QString& rssFile)
{
    QStringList timed = {QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                         QStringLiteral("-o"), rssFile};
    timed += command;
    std::vector<QByteArray> encoded;
    for (const QString& part : timed)
        encoded.push_back(QFile::encodeName(part));
    std::vector<char*> argv;
    for (QByteArray& part : encoded)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    ProcessCost cost;
    std::vector<double> times;
    long peakKiB = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        pid_t child = 0;
        if (posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
            cost.allSucceeded = false;
            break;
        }
        int status = 0;
        waitpid(child, &status, 0);
        times.push_back(timer.nsecsElapsed() / 1e6);
        // After a failure, GNU time writes a line about the exit status before the figure.
        peakKiB = std::max(peakKiB, readAll(rssFile).trimmed().split('\n').constLast().toLong());
        cost.allSucceeded = cost.allSucceeded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (times.empty())
        return cost;
    std::sort(times.begin(), times.end());
    cost.medianMs = times.at(times.size() / 2);
    cost.peakMiB = peakKiB / 1024.0;
    return cost;
}

// A capture of `frameCount` screen-like 3840x2160 frames, saved as the editor saves it, with the first
// frame as its picture.
bool saveDocument(const QString& path, int frameCount, const QString& framePngCopy)
{
    auto* capture = new CaptureModel;
    QCborArray frames;
    for (int i = 0; i < frameCount; ++i) {
        QCborMap frame;
        frame.insert(QStringLiteral("diskIndex"), i);
        frame.insert(QStringLiteral("width"), kFrameSize.width());
        frame.insert(QStringLiteral("height"), kFrameSize.height());
        frames.append(frame);
    }
    QCborMap rect;
    rect.insert(QStringLiteral("x"), 0);
    rect.insert(QStringLiteral("y"), 0);
    rect.insert(QStringLiteral("width"), kFrameSize.width());
    rect.insert(QStringLiteral("height"), kFrameSize.height());
    QCborMap metadata;
    metadata.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    metadata.insert(QStringLiteral("frameData"), frames);
    metadata.insert(QStringLiteral("selectionMask"), rect);
    metadata.insert(QStringLiteral("currentSelection"), rect);
    capture->fromCbor(metadata);
    const QString framesDir = capture->ensureTempFramesDir();
    QImage first;
    for (int i = 0; i < frameCount; ++i) {
        const QImage frame = screenLikeFrame(kFrameSize, i + 1);
        const QString framePath = framesDir + QStringLiteral("/%1.png").arg(i);
        if (!frame.save(framePath, "PNG"))
            return false;
        if (i == 0) {
            first = frame;
            QFile::copy(framePath, framePngCopy);
        }
    }
    Document document(capture);
    DocumentSerializer serializer;
    return serializer.saveDocument(serializer.createSaveSnapshot(&document, first), path);
}

QByteArray storedPicture(const QString& documentPath)
{
    ZipArchive archive;
    if (!archive.openForReading(documentPath))
        return QByteArray();
    return archive.readEntry(KescaptureEntries::Thumbnail);
}

bool measureDocument(const char* label, int frameCount, const QTemporaryDir& dir)
{
    const QString document = dir.filePath(QStringLiteral("%1-frames.kescapture").arg(frameCount));
    const QString framePng = dir.filePath(QStringLiteral("frame.png"));
    if (!saveDocument(document, frameCount, framePng)) {
        std::printf("%s: the save failed\n", label);
        return false;
    }
    const QString picture = dir.filePath(QStringLiteral("%1-frames.jpg").arg(frameCount));
    if (!writeAll(picture, storedPicture(document))) {
        std::printf("%s: no stored picture\n", label);
        return false;
    }
    std::printf("%s (%lld bytes):\n", label, static_cast<long long>(QFile(document).size()));
    const QString rssFile = dir.filePath(QStringLiteral("peak-rss"));
    bool allGood = true;
    for (int size : kSizes) {
        const QString sizeText = QString::number(size);
        const QString thumbnailOut = dir.filePath(QStringLiteral("thumbnail-%1.png").arg(size));
        const QString floorOut = dir.filePath(QStringLiteral("floor-%1.png").arg(size));
        const ProcessCost measured =
            measureProcess({kThumbnailer, QStringLiteral("-s"), sizeText, document, thumbnailOut}, kRuns, rssFile);
        const ProcessCost floor = measureProcess({kFloor, sizeText, picture, floorOut}, kRuns, rssFile);
        const QByteArray thumbnailPng = readAll(thumbnailOut);
        const bool identical = !thumbnailPng.isEmpty() && thumbnailPng == readAll(floorOut);
        const bool ok = measured.allSucceeded && floor.allSucceeded && identical;
        allGood = allGood && ok;
        std::printf("  -s %4d: thumbnailer %6.1f ms %6.1f MiB | floor %6.1f ms %6.1f MiB | x%.2f time x%.2f RSS | %s\n",
                    size, measured.medianMs, measured.peakMiB, floor.medianMs, floor.peakMiB,
                    floor.medianMs > 0 ? measured.medianMs / floor.medianMs : 0.0,
                    floor.peakMiB > 0 ? measured.peakMiB / floor.peakMiB : 0.0,
                    ok ? "same PNG" : "FAILED: runs failed or the PNGs differ");
    }
    if (frameCount == 1) {
        const ProcessCost frame = measureProcess({kFloor, QStringLiteral("--decode-frame"), framePng}, 5, rssFile);
        std::printf("  for scale, decoding the 3840x2160 frame PNG: %.1f ms %.1f MiB%s\n", frame.medianMs, frame.peakMiB,
                    frame.allSucceeded ? "" : " FAILED");
        allGood = allGood && frame.allSucceeded;
    }
    return allGood;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    QTemporaryDir dir;
    std::printf("kestrelio-thumbnailer, median of %d runs, peak RSS; goal: within 1.5x of the floor\n", kRuns);
    const bool one = measureDocument("one 3840x2160 frame", 1, dir);
    const bool thirty = measureDocument("thirty 3840x2160 frames", 30, dir);
    return one && thirty ? 0 : 1;
}
