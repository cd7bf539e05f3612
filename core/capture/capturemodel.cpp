/*
 * Runs a capture from the live overlay to stored frames and serves those frames to the editor. A
 * session fills a frame buffer on a capture thread; confirming retires that thread,
 * setMultiFrameCapture() adopts the frames, and the editor can open while files are still being
 * written. Behind a gate, near duplicates are then dropped, the files prepared for storage and the
 * final encodes started. One-shot grabs and image files join at setMultiFrameCapture(). Generation
 * counters, compared in the callbacks, discard results of an abandoned session, and
 * m_backgroundTail chains the writes so that cleanup and finalization wait for them.
 */
#include "capturemodel.h"

#include "captureimageprovider.h"
#include "capturepalette.h"
#include "capturestorage.h"
#include "capturethread.h"
#include "cborserializationutils.h"
#include "crossplatformmanager.h"
#include "framededup.h"
#include "logger.h"
#include "memoryrelease.h"
#include "oneshotgrabber.h"
#include "platformcaptureengine.h"
#include "reduceddecode.h"
#include "runwhenfuturefinished.h"
#include "scratchspace.h"
#include "screenutils.h"
#include "settingsmanager.h"
#include "snapguidegenerator.h"
#include "storagepreparation.h"

#include <QBuffer>
#include <QCborArray>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QImageReader>
#include <QSaveFile>
#include <QScreen>
#include <QSemaphore>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtMath>
#include <QtConcurrent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");
// The fields of a stored capture record that this version writes.
const QStringList kCaptureFields{QStringLiteral("id"),
                                 QStringLiteral("currentFrameIndex"),
                                 QStringLiteral("timestamp"),
                                 QStringLiteral("capturedScreenIndex"),
                                 QStringLiteral("frameData"),
                                 QStringLiteral("selectionMask"),
                                 QStringLiteral("currentSelection"),
                                 QStringLiteral("devicePixelRatio"),
                                 QStringLiteral("capturedScreenGeometry"),
                                 QStringLiteral("frameCount"),
                                 QStringLiteral("version")};
// The fields of a stored frame record that this version reads; the storage fields are written only for a frame
// with a stored file, and dropped for one without.
const QStringList kFrameFields{QStringLiteral("diskIndex"),
                               QStringLiteral("timestamp"),
                               QStringLiteral("width"),
                               QStringLiteral("height"),
                               QStringLiteral("storageFileName"),
                               QStringLiteral("storedWidth"),
                               QStringLiteral("storedHeight"),
                               QStringLiteral("storageFormat"),
                               QStringLiteral("storageQuality"),
                               QStringLiteral("inputEvent")};
// A frame decodes at about 12 ms a megapixel: past this many pixels (a 5K screen's is under it) its
// decode would hold the GUI thread, and it reaches a new provider from the frame loader.
constexpr qint64 kSynchronousFramePixels = 16'000'000;
// Such a frame is served to the view from its file, decoded at the halving the view draws; its loader
// decodes it first at the halving whose longer side covers this many pixels.
constexpr int kFirstLevelSide = 2048;

QCborMap inputEventToCbor(const FrameInputEvent& event)
{
    QCborArray keys;
    for (int key : event.keysDown)
        keys.append(key);
    QCborMap map;
    map.insert(QStringLiteral("mouseX"), event.mousePosition.x());
    map.insert(QStringLiteral("mouseY"), event.mousePosition.y());
    map.insert(QStringLiteral("buttons"), event.buttons);
    map.insert(QStringLiteral("modifiers"), event.modifiers);
    map.insert(QStringLiteral("keysDown"), keys);
    return map;
}

FrameInputEvent inputEventFromCbor(const QCborMap& map)
{
    FrameInputEvent event;
    event.mousePosition = QPoint(int(CborSerializationUtils::readInteger(map.value(QStringLiteral("mouseX")), 0)),
                                 int(CborSerializationUtils::readInteger(map.value(QStringLiteral("mouseY")), 0)));
    event.buttons = int(CborSerializationUtils::readInteger(map.value(QStringLiteral("buttons")), 0));
    event.modifiers = int(CborSerializationUtils::readInteger(map.value(QStringLiteral("modifiers")), 0));
    const QCborArray keys = map.value(QStringLiteral("keysDown")).toArray();
    for (const QCborValue& key : keys)
        event.keysDown.append(int(CborSerializationUtils::readInteger(key, 0)));
    return event;
}

QCborMap frameToCbor(const FrameData& frame)
{
    QCborMap map;
    map.insert(QStringLiteral("diskIndex"), frame.diskIndex);
    map.insert(QStringLiteral("timestamp"), frame.timestamp);
    map.insert(QStringLiteral("width"), frame.size.width());
    map.insert(QStringLiteral("height"), frame.size.height());
    if (!frame.storageFileName.isEmpty()) {
        map.insert(QStringLiteral("storageFileName"), frame.storageFileName);
        map.insert(QStringLiteral("storedWidth"), frame.storedSize.width());
        map.insert(QStringLiteral("storedHeight"), frame.storedSize.height());
        map.insert(QStringLiteral("storageFormat"), frame.storageFormat);
        map.insert(QStringLiteral("storageQuality"), frame.storageQuality);
    }
    map.insert(QStringLiteral("inputEvent"), inputEventToCbor(frame.inputEvent));
    // unknownFields holds what frameFromCbor() found outside kFrameFields; it joins the record
    // here, so that a load followed by a save does not lose fields this version cannot read.
    return frame.unknownFields.over(map);
}

FrameData frameFromCbor(const QCborMap& map, int position)
{
    const auto integer = [&map](const char* key, qint64 fallback) {
        return CborSerializationUtils::readInteger(map.value(QLatin1String(key)), fallback);
    };
    FrameData frame;
    // A record without a disk index falls back to its place in the list: the third frame gets 2
    // and is then looked for in files numbered 2.
    frame.diskIndex = int(integer("diskIndex", position));
    frame.timestamp = integer("timestamp", 0);
    // Both sides must be present. Otherwise the size stays as FrameData starts it, and
    // importFrames() reads a size that is still negative from the image header.
    if (map.contains(QStringLiteral("width")) && map.contains(QStringLiteral("height")))
        frame.size = QSize(int(integer("width", 0)), int(integer("height", 0)));
    frame.storageFileName = CborSerializationUtils::readText(map.value(QStringLiteral("storageFileName")));
    if (!frame.storageFileName.isEmpty()) {
        frame.storedSize = QSize(int(integer("storedWidth", 0)), int(integer("storedHeight", 0)));
        frame.storageFormat = CborSerializationUtils::readText(map.value(QStringLiteral("storageFormat")));
        frame.storageQuality = CborSerializationUtils::readText(map.value(QStringLiteral("storageQuality")));
    }
    if (map.contains(QStringLiteral("inputEvent")))
        frame.inputEvent = inputEventFromCbor(map.value(QStringLiteral("inputEvent")).toMap());
    frame.unknownFields = StoredFields::outside(map, kFrameFields);
    return frame;
}

// A stored name must stay inside the frames folder: no folder part, no backslash, no control
// character, a frame suffix.
bool isBareFrameFileName(const QString& name)
{
    const bool hasControl =
        std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // QFileInfo::fileName() drops everything up to the last slash, so "a/1.png" becomes "1.png"
    // and fails the comparison. The backslash is tested apart because it is a separator on some
    // platforms and an ordinary character on others. The suffix test minds the case: "1.PNG" is
    // refused.
    return !hasControl && QFileInfo(name).fileName() == name && !name.contains(QLatin1Char('\\'))
        && (name.endsWith(QLatin1String(".webp")) || name.endsWith(QLatin1String(".png")));
}

// Takes a ratio stored as an integer as well as one stored as a double, so 2 reads as 2.0. Any
// other type, a missing field included, reads as 1.0.
double readRatio(const QCborValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isInteger())
        return double(value.toInteger());
    return 1.0;
}

// The first path that exists wins, so callers list their candidates by preference. An empty string
// means that none was found.
QString firstExisting(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

const QString kLiveThumbKey = QStringLiteral("live_thumb");
const QString kLivePreviewKey = QStringLiteral("live_preview");
// How long a still of the screen may hold the overlay's opening.
constexpr int kStillWaitMs = 250;
const QString kNoFrameError = QStringLiteral("Screen capture failed: no frame could be grabbed from the screen");

// Stops sessions without blocking the GUI thread; lives until the program ends.
class CaptureFinalizePool : public QThreadPool
{
public:
    CaptureFinalizePool()
    {
        // A retired session queues up to four tasks here, and the later ones block a thread until
        // the earlier ones are done. Eight threads let two sessions wind down side by side;
        // threads left idle end after 30 seconds.
        setMaxThreadCount(8);
        setExpiryTimeout(30000);
    }
};

QThreadPool* captureFinalizePool()
{
    // Built on first use and owned by no model, so the teardown queued by a model that is being
    // destroyed still has threads to run on.
    static CaptureFinalizePool pool;
    return &pool;
}

// Deletes the numbered frame files of the folder whose disk index is not kept; other files stay.
void deleteUnkeptFrameFiles(const QString& folder, const QSet<int>& keep)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList(QStringList{QStringLiteral("*.png"), QStringLiteral("*.webp")}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo& file : files) {
        bool numbered = false;
        // The whole base name must be a number: "12.png" gives 12, while "frame_3.png" fails the
        // conversion and is left alone.
        const int diskIndex = file.completeBaseName().toInt(&numbered);
        if (numbered && !keep.contains(diskIndex))
            QFile::remove(file.absoluteFilePath());
    }
}

// The answer when no screen matches. The negative sides make the rectangle invalid and empty,
// which is what callers such as takeLiveFrameStill() test for.
const QRect kNoScreen(0, 0, -1, -1);

// Scaled coordinates are kept well inside int so that QRect's own edge arithmetic cannot overflow.
int scaledCoordinate(int value, double ratio)
{
    constexpr double kLimit = 1 << 30;
    // The clamp comes before the conversion, since turning a double outside the range of int into
    // an int is undefined. Fractions are cut toward zero: 101 at a ratio of 1.5 is 151.5 and
    // becomes 151, and -101 becomes -151.
    return int(std::trunc(std::clamp(value * ratio, -kLimit, kLimit)));
}

QString rectText(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// When the system reports no screen there is no ratio to read; a high-density screen is the common case.
constexpr double kCompositeFallbackRatio = 2.0;

// The record for a capture that consists of a single picture. Its disk index is 0, the number
// under which finishOneShotCapture() queues the write and setImageFile() names the file, so the
// frame and its file find each other.
FrameData oneShotFrame(const QSize& size, const QPoint& mousePosition)
{
    FrameData frame;
    frame.size = size;
    frame.timestamp = QDateTime::currentMSecsSinceEpoch();
    frame.inputEvent.mousePosition = mousePosition;
    frame.diskIndex = 0;
    return frame;
}

bool decodesInTheBackground(const QSize& size)
{
    // The product is taken in 64 bits, so large sides cannot overflow it. 5120x2880 is 14,745,600
    // pixels and is decoded at once; 6016x3384 is 20,358,144 and goes to the background.
    return qint64(size.width()) * size.height() > kSynchronousFramePixels;
}

QSize firstLevel(const QSize& frame)
{
    // The longer side is the one asked for and the other is left at 0: an 8000x4000 frame asks for
    // 2048x0, a 4000x8000 one for 0x2048.
    const QSize drawn = frame.width() >= frame.height() ? QSize(kFirstLevelSide, 0) : QSize(0, kFirstLevelSide);
    return ReducedDecode::levelSize(frame, drawn);
}

QImage firstLevelOf(const QImage& whole)
{
    return whole.scaled(firstLevel(whole.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The frame file at its first level, decoded no larger where the reader can.
QImage readFirstLevel(const QString& path, const QSize& frame)
{
    QImageReader reader(path);
    reader.setScaledSize(firstLevel(frame));
    return reader.read();
}

// The size of a reader's image once its orientation is applied, from its header.
QSize uprightSize(QImageReader& reader)
{
    const QSize size = reader.size();
    // A quarter turn swaps the sides: a 4000x3000 photo stored on its side reports 3000x4000. The
    // flag is part of the 270 degree value too, while mirroring, flipping and a half turn leave
    // the size as it is.
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? size.transposed() : size;
}

// An image file decoded upright and written as a frame's PNG; the pixels are left in `decoded`.
CaptureStorage::Result storeImageFile(const QString& imagePath, const QString& framePath, QImage* decoded)
{
    CaptureStorage::Result result;
    QImageReader reader(imagePath);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        result.error = QStringLiteral("Failed to load image: %1").arg(Logger::quoted(imagePath));
        return result;
    }
    // QSaveFile writes to a temporary file and puts it in place on commit(), so a save that fails
    // on the way leaves no half-written picture under framePath.
    QSaveFile file(framePath);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        result.error = QStringLiteral("Failed to save image to: %1").arg(Logger::quoted(framePath));
        return result;
    }
    // The path and size are filled in after the commit, so a result that carries an error has
    // neither.
    result.path = framePath;
    result.storedSize = image.size();
    result.format = QStringLiteral("png");
    // A large image is then shown from its file: only its first level is kept.
    *decoded = decodesInTheBackground(image.size()) ? firstLevelOf(image) : image;
    return result;
}

QSize logicalSize(const QImage& image, double ratio)
{
    return QSize(qRound(image.width() / ratio), qRound(image.height() / ratio));
}

QScreen* screenAt(int index)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return index >= 0 && index < screens.size() ? screens.at(index) : nullptr;
}

// Milliseconds that runSignatureJob() sleeps before it decodes the first frame. A variable that is
// unset or not a number reads as 0, which means no delay.
const QString kDelayVariable = QStringLiteral("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");

const QString kStorageCategory = QStringLiteral("CaptureStorage");

bool sizeKnown(const FrameData& frame)
{
    // A default QSize is -1x-1 and counts as unknown. 0x0 counts as known, so importFrames() does
    // not look into the image data for it.
    return frame.size.width() >= 0 && frame.size.height() >= 0;
}

// What one frame load hands back to the GUI thread.
struct FrameLoad
{
    // Set when a newer frame change was noticed before anything was read; the finished handler
    // then starts over for the frame that is current by that time.
    bool stale = false;
    // The value of m_frameLoadGeneration when the load was queued. The GUI thread compares it once
    // more before it uses the image, as the frame may have changed during the decode.
    int generation = 0;
    QImage image;
    QString id;
    // Set for a large frame: `image` is its first level, the rest is decoded from `path` when drawn.
    bool fromFile = false;
    QString path;
    QSize size;
};

QVariantList toVariantList(const QList<int>& values)
{
    QVariantList list;
    for (int value : values)
        list.append(value);
    return list;
}

}

QString CaptureModel::expectedFramePath(const FrameData& frame, const QString& folder)
{
    // A default-constructed QFuture counts as canceled, so this is the branch of a frame that has
    // no write attached. The path is put together from the stored name, or from the disk index
    // ("3.png" for 3), without a look at the disk.
    if (frame.pendingWrite.isCanceled()) {
        const QString name = frame.storageFileName.isEmpty() ? QStringLiteral("%1.png").arg(frame.diskIndex)
                                                             : frame.storageFileName;
        return folder + QLatin1Char('/') + name;
    }
    // result() would block on a running write, so it is asked for only after isFinished(). Until
    // then the path is empty, which the loaders take as not yet available.
    if (frame.pendingWrite.isFinished() && frame.pendingWrite.resultCount() > 0)
        return frame.pendingWrite.result().path;
    return QString();
}

QCborMap CaptureModel::toCbor() const
{
    if (m_frames.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No screenshot to serialize"));
        return QCborMap();
    }

    QCborArray frameData;
    bool anyStored = false;
    for (const FrameData& frame : m_frames) {
        frameData.append(frameToCbor(frame));
        anyStored = anyStored || !frame.storageFileName.isEmpty();
    }

    QCborMap map;
    map.insert(QStringLiteral("id"), m_captureId.toString(QUuid::WithoutBraces));
    map.insert(QStringLiteral("currentFrameIndex"), m_currentFrameIndex);
    map.insert(QStringLiteral("timestamp"), m_timestamp);
    map.insert(QStringLiteral("capturedScreenIndex"), m_capturedScreenIndex);
    map.insert(QStringLiteral("frameData"), frameData);
    map.insert(QStringLiteral("selectionMask"), CborSerializationUtils::serializeRect(m_selectionMask));
    map.insert(QStringLiteral("currentSelection"), CborSerializationUtils::serializeRect(m_currentSelection));
    map.insert(QStringLiteral("devicePixelRatio"), m_devicePixelRatio);
    map.insert(QStringLiteral("capturedScreenGeometry"), CborSerializationUtils::serializeRect(m_capturedArea));
    map.insert(QStringLiteral("frameCount"), m_frames.size());
    // One frame with a stored file name is enough to make the record version 2; with none it stays
    // at 1. fromCbor() warns from version 3 on.
    map.insert(QStringLiteral("version"), anyStored ? 2 : 1);
    KLOG_INFO(kCategory, QStringLiteral("Serialized screenshot"));
    return m_unknownFields.over(map);
}

bool CaptureModel::fromCbor(const QCborMap& map)
{
    const qint64 version = CborSerializationUtils::readInteger(map.value(QStringLiteral("version")), 1);
    // A newer record is still loaded. The warning goes out, and the fields this version does not
    // know end up in m_unknownFields below.
    if (version >= 3) {
        const QString message =
            QStringLiteral("Loading newer capture format version %1, some features may not be supported").arg(version);
        KLOG_WARN(kCategory, message);
        emit versionWarning(message);
    }

    // The old record goes before the first check, so a map without an id leaves the model empty
    // instead of showing the previous capture under a failed load.
    resetCaptureRecord();
    if (!map.contains(QStringLiteral("id"))) {
        KLOG_WARN(kCategory, QStringLiteral("No screenshot data in CBOR"));
        return false;
    }

    const QString id = CborSerializationUtils::readText(map.value(QStringLiteral("id")));
    // The id is part of the names under which the image provider keeps the frames (see frameId()),
    // so a record with an empty one gets a new id.
    m_captureId = id.isEmpty() ? QUuid::createUuid() : QUuid::fromString(id);
    m_timestamp = CborSerializationUtils::readInteger(map.value(QStringLiteral("timestamp")), 0);
    m_capturedScreenIndex = int(CborSerializationUtils::readInteger(map.value(QStringLiteral("capturedScreenIndex")), 0));

    if (map.contains(QStringLiteral("frameData")) && !readFrameList(map.value(QStringLiteral("frameData"))))
        return false;
    // Every user of the index takes it as one of the frames: a stored one outside them is the last frame.
    const qint64 storedIndex = CborSerializationUtils::readInteger(map.value(QStringLiteral("currentFrameIndex")), 0);
    // With five frames a stored 9 becomes 4 and a stored -1 becomes 0. The qMax matters for an
    // empty list: it keeps the upper bound at 0, because std::clamp requires that it is not below
    // the lower one.
    m_currentFrameIndex = int(std::clamp<qint64>(storedIndex, 0, qMax<qsizetype>(0, m_frames.size() - 1)));

    m_selectionMask = CborSerializationUtils::deserializeRect(map.value(QStringLiteral("selectionMask")).toMap());
    emit selectionMaskChanged();
    m_currentSelection = CborSerializationUtils::deserializeRect(map.value(QStringLiteral("currentSelection")).toMap());
    m_devicePixelRatio = readRatio(map.value(QStringLiteral("devicePixelRatio")));
    m_capturedArea =
        CborSerializationUtils::deserializeRect(map.value(QStringLiteral("capturedScreenGeometry")).toMap());
    // The record holds one rectangle. The screen, which setMultiFrameCapture() keeps apart from
    // the captured area, is taken to be the same after a load.
    m_capturedScreen = m_capturedArea;
    m_unknownFields = StoredFields::outside(map, kCaptureFields);
    KLOG_INFO(kCategory, QStringLiteral("Loaded screenshot metadata"));
    return true;
}

bool CaptureModel::readFrameList(const QCborValue& frameData)
{
    const QCborArray array = frameData.toArray();
    for (qsizetype position = 0; position < array.size(); ++position) {
        FrameData frame = frameFromCbor(array.at(position).toMap(), int(position));
        // The name comes from the record and is later joined to the frames folder by
        // resolveFramePath(). One that could lead out of the folder fails the whole load.
        if (!frame.storageFileName.isEmpty() && !isBareFrameFileName(frame.storageFileName)) {
            emit importError(QStringLiteral("Invalid capture frame filename"));
            return false;
        }
        m_frames.append(frame);
    }
    KLOG_INFO(kCategory, QStringLiteral("Loaded metadata for %1 frames").arg(m_frames.size()));
    return true;
}

// Resets the fields of the record. The image provider, the queued writes, the frames folder and a
// running session stay as they are, and no signal is emitted, so callers announce the change
// themselves. A pixel ratio of 0 stands for "not known", which captureScaleFactor() turns into 1.
void CaptureModel::resetCaptureRecord()
{
    m_frameAwaited = false;
    m_captureId = QUuid();
    m_frames.clear();
    m_currentFrameIndex = 0;
    m_selectionMask = QRect();
    m_devicePixelRatio = 0.0;
    m_currentSelection = QRect();
    m_timestamp = 0;
    m_capturedScreenIndex = 0;
    m_capturedArea = QRect();
    m_capturedScreen = QRect();
    m_unknownFields = StoredFields();
}

int CaptureModel::frameCount() const
{
    return int(m_frames.size());
}

int CaptureModel::currentFrameIndex() const
{
    return m_frames.isEmpty() ? 0 : m_currentFrameIndex;
}

bool CaptureModel::hasScreenshot() const
{
    return !m_frames.isEmpty();
}

QList<FrameData> CaptureModel::frames() const
{
    return m_frames;
}

// Makes the folder on first need, so even a const getter that resolves a path may create it.
// Callers must test for an empty result before they add a file name: "" + "/0.png" would point to
// the root of the file system.
QString CaptureModel::ensureTempFramesDir() const
{
    if (!m_tempFramesDir) {
        // Frame files are large: they go to the cache folder rather than to a small tmpfs, in a folder that a later
        // start removes once this process is gone.
        m_tempFramesDir = ScratchSpace::makeFolder(QStringLiteral("frames"));
        if (!m_tempFramesDir) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to create temp frames directory"));
            return QString();
        }
        KLOG_DEBUG(kCategory, QStringLiteral("Created temp frames dir: %1").arg(m_tempFramesDir->path()));
    }
    return m_tempFramesDir->isValid() ? m_tempFramesDir->path() : QString();
}

QString CaptureModel::resolveFramePath(int index) const
{
    const QString folder = ensureTempFramesDir();
    if (index < 0 || index >= frameCount() || folder.isEmpty())
        return QString();

    const FrameData& frame = m_frames.at(index);
    // An attached write decides alone: its path is returned once it has finished, and nothing
    // before. The disk is not searched meanwhile, so a file still being written is not picked up.
    if (!frame.pendingWrite.isCanceled())
        return expectedFramePath(frame, folder);
    // A recorded name is the one candidate; if that file is gone, the numbered names below are not
    // tried in its place.
    if (!frame.storageFileName.isEmpty())
        return firstExisting({folder + QLatin1Char('/') + frame.storageFileName});

    // Without a recorded name the numbered forms are tried in turn. Disk index 7 looks for 7.png,
    // frame_7.jpg and frame_7.png; a negative disk index gives way to the position in the list.
    const int number = frame.diskIndex >= 0 ? frame.diskIndex : index;
    return firstExisting({folder + QStringLiteral("/%1.png").arg(number),
                          folder + QStringLiteral("/frame_%1.jpg").arg(number),
                          folder + QStringLiteral("/frame_%1.png").arg(number)});
}

QString CaptureModel::frameFilePath(int frameIndex) const
{
    return resolveFramePath(frameIndex);
}

QSize CaptureModel::frameCanvasSize(int index) const
{
    if (index < 0 || index >= frameCount())
        return QSize(-1, -1);
    return m_frames.at(index).size;
}

QSize CaptureModel::frameStorageSize(int index) const
{
    if (index < 0 || index >= frameCount())
        return QSize(-1, -1);
    const FrameData& frame = m_frames.at(index);
    // The stored file may have another size than the frame. A frame without a usable stored size,
    // such as one not yet prepared for storage, answers with its own size.
    return frame.storedSize.isValid() && !frame.storedSize.isEmpty() ? frame.storedSize : frame.size;
}

// Reads and decodes on the calling thread. A frame whose write is still running has no path yet
// and gives a null pixmap, so callers must be ready for null.
QPixmap CaptureModel::loadFrame(int index) const
{
    const QString path = resolveFramePath(index);
    if (path.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Frame %1 not yet available on disk (async save in progress?)").arg(index));
        return QPixmap();
    }
    return QPixmap::fromImage(CaptureStorage::readFrame(path, m_frames.at(index).size));
}

QImage CaptureModel::loadFrameImage(int index) const
{
    const QString path = resolveFramePath(index);
    return path.isEmpty() ? QImage() : CaptureStorage::readFrame(path, m_frames.at(index).size);
}

QImage CaptureModel::loadSelectionImage() const
{
    // The confirmed frame moves to the cache once handed to the image provider; its file may still be
    // being written.
    QImage source = m_confirmImage.isNull() ? m_confirmFrameCache : m_confirmImage;
    if (source.isNull())
        source = loadFrameImage(m_frames.isEmpty() ? 0 : m_currentFrameIndex);
    // The selection is cut out in the frame's own pixels, hence the native mask. An invalid
    // selection hands back the whole frame.
    const QRect selection = getNativeSelectionMask();
    if (!source.isNull() && selection.isValid())
        return source.copy(selection);
    return source;
}

// Queues the write of one frame behind m_backgroundTail and makes it the new tail, so later
// writes, finalization and teardown can wait for it. The future is kept under its disk index for
// setMultiFrameCapture(), since a one-shot image is queued before its frame is in the model, and
// it is attached at once to a frame that is already there.
void CaptureModel::queueDeferredFrameWrite(const QImage& image, int diskIndex, bool quickFirst)
{
    const QString folder = ensureTempFramesDir();
    QFuture<CaptureStorage::Result> write;
    if (folder.isEmpty()) {
        // Without a frames folder there is nowhere inside it to write; never fall back to another place.
        CaptureStorage::Result failed;
        failed.error = QStringLiteral("Cannot store capture frame %1: no frames folder").arg(diskIndex);
        // The failure becomes a finished write with an error, so the code that waits for the
        // frame's write needs no separate case for it.
        write = QtFuture::makeReadyFuture(failed);
    } else {
        // Before any screen is known there is no logical size to scale to; an empty one would erase the frame.
        const QSize targetSize = m_captureScreenGeometry.isEmpty() ? QSize(-1, -1) : m_captureScreenGeometry.size();
        CaptureStorage::Options options = m_storageOptions;
        options.quickFirstWrite = quickFirst;
        write = CaptureStorage::writeFrame(image, folder + QLatin1Char('/') + QString::number(diskIndex), targetSize,
                                           options, m_backgroundTail);
    }
    m_deferredWrites.insert(diskIndex, write);
    // The empty continuation turns the result into a plain void future, and its capture holds the
    // folder handle: the temporary folder stays until the write is over, even if the model lets go
    // of it first.
    m_backgroundTail = write.then(QtFuture::Launch::Sync, [folderHandle = m_tempFramesDir](const CaptureStorage::Result&) {});
    for (FrameData& frame : m_frames) {
        if (frame.diskIndex == diskIndex)
            frame.pendingWrite = write;
    }
}

CaptureModel::CaptureModel(QObject* parent)
    : CaptureModel(nullptr, parent)
{
}

CaptureModel::CaptureModel(CrossPlatformManager* platformManager, QObject* parent)
    : QObject(parent)
    , m_platformManager(platformManager)
    , m_captureThread(new CaptureThread(platformManager, this))
    , m_backgroundTail(QtFuture::makeReadyFuture())
{
    m_freeze = new CaptureFreeze(this);
    connect(m_freeze, &CaptureFreeze::frozenChanged, this, &CaptureModel::frozenChanged);
    connect(m_freeze, &CaptureFreeze::grabbingChanged, this, &CaptureModel::freezePendingChanged);
    connect(m_freeze, &CaptureFreeze::grabFinished, this, &CaptureModel::onFreezeGrabFinished);
    m_finalization = new CaptureFinalization(this);
    // hasMultipleFrames() answers false while finalization is pending, so a change of that state
    // is announced as a change of the frame count too.
    connect(m_finalization, &CaptureFinalization::pendingChanged, this, [this] {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    });
    connect(m_finalization, &CaptureFinalization::storagePrepared, this, &CaptureModel::onStoragePrepared);
    m_oneShotGrabber = new OneShotGrabber(platformManager, this);
    const SettingsManager* settings = SettingsManager::instance();
    m_storageOptions = {settings->captureStorageFormat(), settings->captureStorageQuality(),
                        settings->captureOriginalResolution()};
    setUpFrameServices();
}

CaptureModel::~CaptureModel()
{
    KLOG_DEBUG(kCategory, QStringLiteral("Destroying CaptureModel"));
    // A frame load still queued gives up before it reads anything.
    ++*m_frameLoadGeneration;
    m_freeze->abandonGrab();
    // The teardown runs on the pool with `discard` set: it waits for the writes still going on and
    // then removes the frames folder. The destructor itself does not wait for it.
    if (m_captureThread || m_freeze->grabRunning() || !m_backgroundTail.isFinished())
        retireCaptureThread({}, true);
    // The grab uses the platform manager from another thread; waiting here ends that use before
    // the model is gone.
    m_stillGrab.waitForFinished();
    // The frames go with the members, after this body: trim on the next turn of the event loop.
    if (QCoreApplication* application = QCoreApplication::instance())
        QTimer::singleShot(0, application, &MemoryRelease::trimFreedMemory);
}

void CaptureModel::setDocument(QObject* document)
{
    m_document = document;
    KLOG_DEBUG(kCategory, QStringLiteral("Document back-reference set: %1")
                              .arg(document ? QStringLiteral("valid") : QStringLiteral("null")));
}

bool CaptureModel::isCapturing() const
{
    return m_captureThread && m_captureThread->isCapturing();
}

bool CaptureModel::captureFinalizationPending() const
{
    return m_finalization->pending();
}

bool CaptureModel::framesReady() const
{
    // During a refresh after a workspace switch the first frame already sets the flag, but the
    // answer stays false until the new snapshot has arrived and onFreezeGrabFinished() clears the
    // pending mark.
    return m_framesReadyFlag && !m_spaceRefreshPending;
}

bool CaptureModel::spaceRefreshPending() const
{
    return m_spaceRefreshPending;
}

int CaptureModel::liveThumbnailVersion() const
{
    return m_liveThumbnailVersion;
}

int CaptureModel::livePreviewVersion() const
{
    return m_livePreviewVersion;
}

int CaptureModel::liveFrameVersion() const
{
    return m_liveFrameVersion;
}

QImage CaptureModel::liveFrame() const
{
    return m_liveFrame;
}

bool CaptureModel::liveFrameWanted() const
{
    return m_liveFrameWanted;
}

void CaptureModel::setLiveFrameWanted(bool wanted)
{
    if (m_liveFrameWanted == wanted)
        return;
    m_liveFrameWanted = wanted;
    // A running session learns of the change at once. Without a thread the flag waits in the
    // member, and startAsyncCapture() passes it on.
    if (m_captureThread)
        m_captureThread->setGrabsWhileStoreBusy(wanted);
    emit liveFrameWantedChanged();
}

bool CaptureModel::takeLiveFrameStill(int screenIndex)
{
    const QRect geometry = getScreenGeometryForIndex(screenIndex);
    // One still at a time: while a late grab is running, further calls are refused at once, so
    // grabs on a stalled server do not pile up.
    if (!m_platformManager || geometry.isEmpty() || m_stillGrab.isRunning())
        return false;
    // Waited for briefly: a stalled server must not hold the overlay back. A grab that answers later
    // is dropped; the model waits for it only when it goes.
    struct Still
    {
        QSemaphore done;
        QImage image;
    };
    // Shared by this method and the task, so a grab that answers after the wait has ended writes
    // into memory that still exists, not into a stack frame that is gone.
    auto still = std::make_shared<Still>();
    m_stillGrab = QtConcurrent::run([still, platform = m_platformManager, geometry] {
        still->image = platform->captureStill(geometry);
        still->done.release();
    });
    // The semaphore is tested first, as its success is what shows that the task has finished
    // writing the image. After a timeout the image must not be looked at, because the task may be
    // assigning it at that moment.
    if (!still->done.tryAcquire(1, kStillWaitMs) || still->image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("No still of screen %1 for the live frame").arg(screenIndex));
        return false;
    }
    setLiveFrame(still->image);
    return true;
}

void CaptureModel::setLiveFrame(const QImage& frame)
{
    // Copies of a QImage that share their pixels have the same cacheKey(), so the same frame
    // delivered twice does not raise the version.
    if (frame.isNull() || frame.cacheKey() == m_liveFrame.cacheKey())
        return;
    m_liveFrame = frame;
    ++m_liveFrameVersion;
    emit liveFrameVersionChanged();
}

void CaptureModel::releaseLiveFrame()
{
    // setLiveFrame() counts up from 0, so version 0 means that no frame is held and there is
    // nothing to announce.
    if (m_liveFrameVersion == 0)
        return;
    m_liveFrame = QImage();
    m_liveFrameVersion = 0;
    emit liveFrameVersionChanged();
}

void CaptureModel::startCapture()
{
    startAsyncCapture(false, true);
}

void CaptureModel::startAsyncCapture(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || isCapturing())
        return;
    // retireCaptureThread() gives the thread away, so a start after a discarded session needs a
    // new one.
    if (!m_captureThread)
        m_captureThread = new CaptureThread(m_platformManager, this);

    // Both counters move before the signals are connected. Callbacks left over from the previous
    // session hold the old numbers, while connectCaptureThreadSignals() captures the new one.
    ++m_threadGeneration;
    ++m_finishGeneration;
    connectCaptureThreadSignals();

    m_framesReadyFlag = false;
    m_frameGrabbed = false;
    emit framesReadyChanged();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kLiveThumbKey);
    if (m_liveThumbnailVersion != 0) {
        m_liveThumbnailVersion = 0;
        emit liveThumbnailVersionChanged();
    }
    m_livePreviewVersion = 0;
    emit livePreviewVersionChanged();

    // freezeOnOpen() takes its snapshot before the session begins; the freeze is asked first, so
    // that a snapshot meant for this session is not cleared by the session's own start.
    if (!m_freeze->keepForSession())
        clearFrozenSnapshot();

    resetPostCaptureState();
    // Settles the screen index and geometry that startCapturing() and the later selection
    // arithmetic rely on, so it has to come before both.
    aimAtScreenUnderMouse();

    // The rolling buffer writes its frames to files and cannot run without a folder. A session
    // that is there for the preview alone gets an empty path.
    if (needsRollingBuffer) {
        const QString folder = ensureTempFramesDir();
        if (folder.isEmpty()) {
            onCaptureError(QStringLiteral("Cannot start capture: document has no file path for frame storage"));
            return;
        }
        m_captureThread->setFramesPath(folder);
    } else {
        m_captureThread->setFramesPath(QString());
    }

    m_captureThread->setStorageOptions(m_storageOptions);
    m_captureThread->setGrabsWhileStoreBusy(m_liveFrameWanted);
    // The setting is multiplied by 1000 and rounded, so 2.5 becomes 2500. Rounding keeps a product
    // that lands just below a whole number from losing one.
    m_captureThread->setWindowDuration(int(std::lround(SettingsManager::instance()->rollingWindowDuration() * 1000)));
    m_captureThread->startCapturing(30, m_captureScreenIndex, needsLivePreview, needsRollingBuffer);
    emit isCapturingChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Started async capture on screen %1 with geometry %2,%3 %4x%5")
                              .arg(m_captureScreenIndex)
                              .arg(m_captureScreenGeometry.x())
                              .arg(m_captureScreenGeometry.y())
                              .arg(m_captureScreenGeometry.width())
                              .arg(m_captureScreenGeometry.height()));
    startFirstFrameWatchdog(needsRollingBuffer);
}

void CaptureModel::startFirstFrameWatchdog(bool needsRollingBuffer)
{
    // Only a rolling buffer grabs; a preview-only session has nothing to wait for.
    if (!needsRollingBuffer)
        return;
    // A session that was restarted or retired in the meantime has moved the counter, which turns
    // the timer of the old one into a no-op.
    const quint64 generation = m_threadGeneration;
    QTimer::singleShot(kFirstFrameTimeoutMs, Qt::CoarseTimer, this, [this, generation] {
        // A frozen snapshot stands in for the grabs, and a Space refresh has its own watchdog.
        if (m_threadGeneration != generation || m_cancelled || m_frameGrabbed || !m_freeze->isLive()
            || m_spaceRefreshPending)
            return;
        // The error goes out while the session is still in place; the discard then stops the
        // thread and resets what the overlay shows.
        onCaptureError(kNoFrameError);
        discardCaptureBuffer();
    });
}

void CaptureModel::resetPostCaptureState()
{
    m_finalization->reset();
    m_confirmFrameCache = QImage();
}

void CaptureModel::connectCaptureThreadSignals()
{
    // The same thread object can come through here more than once, and a second set of connections
    // would deliver its signals twice.
    disconnect(m_captureThread, nullptr, this, nullptr);
    const quint64 generation = m_threadGeneration;
    // A signal that was already queued when its session ended is still delivered. The number
    // captured here lets the handlers tell it from a signal of the session that followed.
    const auto current = [this, generation] { return m_threadGeneration == generation; };

    connect(m_captureThread, &CaptureThread::captureError, this, [this, current](const QString& error) {
        if (current() && !m_cancelled)
            KLOG_WARN(kCategory, error);
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::frameThumbnailReady, this, [this, current](const QImage& thumbnail) {
        if (!current() || !isCapturing() || thumbnail.isNull())
            return;
        // Noted even when there is no image provider, because this is what keeps the first-frame
        // watchdog quiet.
        m_frameGrabbed = true;
        if (!m_imageProvider)
            return;
        m_imageProvider->setScreenshot(thumbnail, kLiveThumbKey);
        ++m_liveThumbnailVersion;
        emit liveThumbnailVersionChanged();
    }, Qt::QueuedConnection);

    // The pixels are read from the thread when the signal arrives: a busy GUI thread never holds a queue
    // of frames.
    connect(m_captureThread, &CaptureThread::frameGrabbed, this, [this, current] {
        if (current() && isCapturing() && m_captureThread)
            setLiveFrame(m_captureThread->newestImage());
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::firstFrameReady, this, [this, current] {
        if (!current() || !isCapturing() || m_cancelled)
            return;
        m_framesReadyFlag = true;
        // In a refresh after a workspace switch the first frame of the new session triggers a new
        // freeze. framesReadyChanged() is left to onFreezeGrabFinished(), so the overlay does not
        // show a live picture in between.
        if (m_spaceRefreshPending) {
            freeze();
            return;
        }
        emit framesReadyChanged();
        // A snapshot kept from before the session stands in for the screen, so once the buffer has
        // its first frame the thread can stop grabbing.
        if (m_freeze->frozen())
            m_captureThread->pauseCapturing();
        KLOG_DEBUG(kCategory, QStringLiteral("Frames ready for capture"));
    }, Qt::QueuedConnection);

    connect(m_captureThread, &CaptureThread::previewFrameReady, this, [this, current](const QImage& image) {
        if (!current() || !m_imageProvider || !isCapturing())
            return;
        m_imageProvider->setScreenshot(image, kLivePreviewKey);
        ++m_livePreviewVersion;
        emit livePreviewVersionChanged();
    }, Qt::QueuedConnection);
}

void CaptureModel::cancelCapture()
{
    // Set before the discard, so that slots run by its signals already find a model that will not
    // start another session.
    m_cancelled = true;
    discardCaptureBuffer();
    // Only here: a restart of the capture (a desktop refresh) keeps showing the last live frame.
    releaseLiveFrame();
}

void CaptureModel::discardCaptureBuffer()
{
    // The first number guards the callbacks of a confirm and its finalization, the second those of
    // the capture thread and the watchdogs. Moving both cuts off whatever this session still has
    // in flight. m_cancelled is left alone, which is why refreshForActiveSpace() can start again
    // after a discard.
    ++m_finishGeneration;
    ++m_threadGeneration;
    clearFrozenSnapshot();
    m_spaceRefreshPending = false;
    m_framesReadyFlag = false;

    resetPostCaptureState();
    m_confirmImage = QImage();

    retireCaptureThread({}, true);
    releaseLivePreview();
    if (m_imageProvider)
        m_imageProvider->removeScreenshot(kLiveThumbKey);

    m_liveThumbnailVersion = 0;
    emit liveThumbnailVersionChanged();
    emit framesReadyChanged();
    emit isCapturingChanged();
}

void CaptureModel::releaseLivePreview()
{
    // The live preview entries go by matching the key; the version below is reset and announced
    // only if a preview had been shown.
    if (m_imageProvider)
        m_imageProvider->removeMatching(kLivePreviewKey);
    if (m_livePreviewVersion != 0) {
        m_livePreviewVersion = 0;
        emit livePreviewVersionChanged();
    }
}

void CaptureModel::onCaptureError(const QString& error)
{
    KLOG_ERROR(kCategory, QStringLiteral("Capture error: %1").arg(error));
    emit errorOccurred(error);
    // A failed capture has nothing left to finalize, so the pending state ends here. The rest of
    // the state stays as it is, and a caller that wants the session gone discards it itself.
    m_finalization->clearPending();
}

// Detaches the session from the model and hands its end to the pool, so the GUI thread does not
// wait. The tasks depend on one another: stop the thread and take its buffer, finish its writes,
// stop the engine, clean the folder. With `discard` the whole folder goes. Otherwise the numbered
// files of frames outside `frames` are deleted, and an empty `frames` stands for the buffer the
// thread leaves behind.
void CaptureModel::retireCaptureThread(const QList<FrameData>& frames, bool discard)
{
    CaptureThread* retiring = std::exchange(m_captureThread, nullptr);
    // Asked before requestStop(), which may already end the capturing state. The answer decides
    // further down whether the engine has anything to stop.
    const bool sessionActive = (retiring && retiring->isCapturing()) || m_freeze->grabRunning();

    std::shared_ptr<CaptureThread> thread;
    if (retiring) {
        retiring->requestStop();
        // As a child the thread object would be deleted together with the model while tasks of the
        // pool still use it, so ownership passes to the shared pointer below.
        retiring->setParent(nullptr);
        disconnect(retiring, nullptr, this, nullptr);
        // The last task to let go deletes it on the GUI thread, where the object lives.
        thread = std::shared_ptr<CaptureThread>(retiring, [](CaptureThread* object) { object->deleteLater(); });
    }

    const QFuture<QImage> freezeGrab = m_freeze->takeGrabFuture();
    // The teardown takes the tail over and leaves a finished one in its place. Writes queued from
    // here on do not wait for this session unless the caller makes the teardown the new tail, as
    // stopAsyncCapture() does.
    const QFuture<void> backgroundTail = std::exchange(m_backgroundTail, QtFuture::makeReadyFuture());
    const QFuture<void> previousTeardown = m_teardownFuture;
    const QFuture<StoredFrames> storagePreparation = m_finalization->preparationFuture();
    // Copied before the reset below: the teardown task needs the folder after the model has
    // dropped it, and this handle keeps it from being removed too early.
    const std::shared_ptr<QTemporaryDir> folder = m_tempFramesDir;
    if (discard) {
        m_tempFramesDir.reset();
        m_deferredWrites.clear();
    }

    QThreadPool* pool = captureFinalizePool();
    // Runs even when there is no thread, and then yields an empty buffer, so the tasks that follow
    // have a future to wait for in either case.
    m_bufferFuture = QtConcurrent::run(pool, [thread] {
        if (!thread)
            return QList<FrameData>();
        thread->stopCapturing(false);
        return thread->getFrameBuffer();
    });
    const QFuture<QList<FrameData>> buffer = m_bufferFuture;

    m_pendingWritesFuture = QtConcurrent::run(pool, [thread, buffer] {
        // The captures of this lambda are const while waitForFinished() is not, hence the
        // temporary copy. It refers to the same task, so waiting on it is waiting on the original.
        QFuture<QList<FrameData>>(buffer).waitForFinished();
        if (thread)
            thread->waitForPendingWrites();
    });

    if (m_platformManager) {
        CrossPlatformManager* facade = m_platformManager;
        const QFuture<void> previousStop = facade->engineStopFuture();
        // The stop future lives on the facade, so stops asked for one after another run in that
        // order. The engine is stopped after its last users, the thread's buffer and a freeze
        // grab, are finished. Without an active session the task ends after the waits and leaves
        // the engine alone.
        facade->setEngineStopFuture(QtConcurrent::run(pool, [facade, previousStop, buffer, freezeGrab, sessionActive] {
            QFuture<void>(previousStop).waitForFinished();
            QFuture<QList<FrameData>>(buffer).waitForFinished();
            QFuture<QImage>(freezeGrab).waitForFinished();
            if (!sessionActive)
                return;
            if (PlatformCaptureEngine* engine = facade->getCaptureEngine())
                engine->clearPreviewCallback();
            facade->stopCapture();
        }));
    }

    const QFuture<void> pendingWrites = m_pendingWritesFuture;
    m_teardownFuture = QtConcurrent::run(pool, [previousTeardown, pendingWrites, freezeGrab, backgroundTail,
                                               storagePreparation, folder, discard, frames, buffer] {
        // Teardowns run one after another, and the writes, the freeze grab and the storage
        // preparation come first: cleaning the folder earlier could take a file away from one of
        // them.
        QFuture<void>(previousTeardown).waitForFinished();
        QFuture<void>(pendingWrites).waitForFinished();
        QFuture<QImage>(freezeGrab).waitForFinished();
        QFuture<void>(backgroundTail).waitForFinished();
        QFuture<StoredFrames>(storagePreparation).waitForFinished();
        if (!folder)
            return;
        if (discard) {
            folder->remove();
            return;
        }
        QSet<int> keep;
        // The buffer is finished by now, since pendingWrites waited for it, so result() returns
        // without blocking.
        for (const FrameData& frame : frames.isEmpty() ? buffer.result() : frames)
            keep.insert(frame.diskIndex);
        deleteUnkeptFrameFiles(folder->path(), keep);
    });
}

bool CaptureModel::waitForBackgroundWork()
{
    captureFinalizePool()->waitForDone();
    return CaptureStorage::workerPool()->waitForDone();
}

QRect CaptureModel::selectionMask() const
{
    return m_selectionMask;
}

QRect CaptureModel::currentSelection() const
{
    return m_currentSelection;
}

QRect CaptureModel::getNativeSelectionMask() const
{
    // A ratio that is zero, infinite or not a number cannot scale anything, so the selection is
    // returned as it stands.
    if (!m_currentSelection.isValid() || m_devicePixelRatio == 0.0 || !std::isfinite(m_devicePixelRatio))
        return m_currentSelection;
    // When the selection equals the captured area the frame's exact size is used, because scaling
    // can lose a pixel. An area of 1001x1000 with a frame of 1502x1500 has a mean ratio of about
    // 1.50025; 1001 times that is 1501.75 and would be cut to 1501.
    if (!m_frames.isEmpty() && m_currentSelection == m_capturedArea)
        return QRect(QPoint(0, 0), m_frames.first().size);
    const double ratio = m_devicePixelRatio;
    return QRect(scaledCoordinate(m_currentSelection.x(), ratio), scaledCoordinate(m_currentSelection.y(), ratio),
                 scaledCoordinate(m_currentSelection.width(), ratio),
                 scaledCoordinate(m_currentSelection.height(), ratio));
}

void CaptureModel::setSelection(int x, int y, int width, int height)
{
    if (m_cancelled)
        return;
    // Kept in the coordinates of the whole desktop. setMultiFrameCapture() and selectionCropPx()
    // subtract the screen's origin when they need a position within the screen, so this must stay
    // global.
    m_selectionGlobal = QRect(x, y, width, height);
    KLOG_DEBUG(kCategory, QStringLiteral("Qt selection set to %1 on screen %2")
                              .arg(rectText(m_selectionGlobal))
                              .arg(m_captureScreenIndex));
    if (isCapturing())
        stopAsyncCapture();
    else
        onCaptureError(QStringLiteral("Cannot confirm selection: capture is not running"));
}

void CaptureModel::updateCurrentSelection(int x, int y, int width, int height)
{
    const QRect selection(x, y, width, height);
    // Without frames there is nothing to select in. An unchanged rectangle is not announced, which
    // spares listeners a repeat.
    if (m_frames.isEmpty() || selection == m_currentSelection)
        return;
    m_currentSelection = selection;
    emit currentSelectionChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Current selection updated to %1").arg(rectText(selection)));
}

QScreen* CaptureModel::getScreenAtMouse() const
{
    return ScreenUtils::screenAtCursor();
}

int CaptureModel::getScreenIndexAtCursor() const
{
    // indexOf() gives -1 for a screen that is not in the list. The result is then 0, even when
    // there is no screen at all, so users of the index still check it against the list.
    return int(qMax(qsizetype(0), QGuiApplication::screens().indexOf(getScreenAtMouse())));
}

QRect CaptureModel::getScreenGeometryForIndex(int screenIndex) const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screenIndex >= 0 && screenIndex < screens.size() ? screens.at(screenIndex)->geometry() : kNoScreen;
}

QRect CaptureModel::getVirtualDesktopGeometry() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return kNoScreen;
    // The union of the screens: 1920x1080 at 0,0 and 2560x1440 at 1920,0 give 4480x1440 at 0,0.
    // The origin is negative when a screen lies to the left of or above the primary one.
    QRect desktop = screens.first()->geometry();
    for (const QScreen* screen : screens)
        desktop = desktop.united(screen->geometry());
    return desktop;
}

QVariantList CaptureModel::getAllScreenGeometries() const
{
    QVariantList geometries;
    for (const QScreen* screen : QGuiApplication::screens())
        geometries.append(screen->geometry());
    return geometries;
}

QSize CaptureModel::getScreenSize() const
{
    const QScreen* screen = getScreenAtMouse();
    return screen ? screen->geometry().size() : QSize(-1, -1);
}

QRect CaptureModel::getScreenGeometry() const
{
    const QScreen* screen = getScreenAtMouse();
    return screen ? screen->geometry() : kNoScreen;
}

void CaptureModel::aimAtScreenUnderMouse()
{
    const QScreen* screen = getScreenAtMouse();
    m_captureScreenIndex = getScreenIndexAtCursor();
    // Without a screen the geometry is empty. queueDeferredFrameWrite() and
    // captureDevicePixelRatio() test for that before they scale by it.
    m_captureScreenGeometry = screen ? screen->geometry() : QRect();
}

void CaptureModel::switchCaptureToScreen(int screenIndex)
{
    if (screenIndex == m_captureScreenIndex)
        return;
    // The snapshot shows the screen the session was aimed at. Moving the aim while it is displayed
    // would pair its pixels with another screen's geometry.
    if (!m_freeze->isLive() || m_spaceRefreshPending) {
        KLOG_DEBUG(kCategory, QStringLiteral("switchCaptureToScreen ignored while frozen"));
        return;
    }
    m_captureScreenIndex = screenIndex;
    m_captureScreenGeometry = getScreenGeometryForIndex(screenIndex);
    if (isCapturing())
        m_captureThread->switchToScreen(screenIndex);
    emit screenGeometryChanged();
    KLOG_DEBUG(kCategory, QStringLiteral("Switched capture to screen %1 at %2")
                              .arg(screenIndex)
                              .arg(rectText(m_captureScreenGeometry)));
}

void CaptureModel::setCaptureOverlayWindow(QWindow* window)
{
    m_captureOverlayWindow = window;
}

double CaptureModel::captureScaleFactor() const
{
    // Also rejects NaN, for which every comparison is false.
    return m_devicePixelRatio > 0.0 ? m_devicePixelRatio : 1.0;
}

double CaptureModel::cursorScreenScaleFactor() const
{
    if (m_devicePixelRatio > 0.0)
        return m_devicePixelRatio;
    // Before a capture has a ratio, the screen under the cursor lends its own, where
    // captureScaleFactor() would answer 1.
    const QScreen* screen = getScreenAtMouse();
    return screen && screen->devicePixelRatio() > 0.0 ? screen->devicePixelRatio() : 1.0;
}

QRectF CaptureModel::toLogicalPixels(const QRectF& nativeRect) const
{
    // At a ratio of 2 a native 300x200 at 100,50 becomes 150x100 at 50,25. toNativePixels() is the
    // way back; both keep fractions, as nothing is rounded here.
    const double scale = captureScaleFactor();
    return QRectF(nativeRect.x() / scale, nativeRect.y() / scale, nativeRect.width() / scale,
                  nativeRect.height() / scale);
}

QPointF CaptureModel::toLogicalPixels(const QPointF& nativePoint) const
{
    return nativePoint / captureScaleFactor();
}

double CaptureModel::toLogicalPixels(double nativeValue) const
{
    return nativeValue / captureScaleFactor();
}

QRectF CaptureModel::toNativePixels(const QRectF& logicalRect) const
{
    const double scale = captureScaleFactor();
    return QRectF(logicalRect.x() * scale, logicalRect.y() * scale, logicalRect.width() * scale,
                  logicalRect.height() * scale);
}

QPointF CaptureModel::toNativePixels(const QPointF& logicalPoint) const
{
    return logicalPoint * captureScaleFactor();
}

double CaptureModel::toNativePixels(double logicalValue) const
{
    return logicalValue * captureScaleFactor();
}

void CaptureModel::captureDevicePixelRatio()
{
    const QSize screen = m_capturedArea.size();
    // Without a known screen there is nothing to relate the pixels to; an infinite ratio would poison
    // every conversion.
    if (m_frames.isEmpty() || screen.isEmpty()) {
        m_devicePixelRatio = 1.0;
        return;
    }
    const QSize frame = m_frames.first().size;
    // The mean of both axes: 3840x2160 pixels over 1920x1080 give (2 + 2) / 2 = 2. When a size was
    // rounded the axes differ slightly, and the mean lies between them.
    m_devicePixelRatio = (double(frame.width()) / screen.width() + double(frame.height()) / screen.height()) / 2;
    KLOG_DEBUG(kCategory, QStringLiteral("Captured screen: %1x%2").arg(screen.width()).arg(screen.height()));
    KLOG_DEBUG(kCategory, QStringLiteral("Capture resolution: %1x%2").arg(frame.width()).arg(frame.height()));
    KLOG_DEBUG(kCategory, QStringLiteral("Device pixel ratio: %1").arg(m_devicePixelRatio, 0, 'g', 6));
}

// Makes the given frames the model's capture. Callers first set m_selectionGlobal,
// m_captureScreenIndex and m_captureScreenGeometry, from which the record is built, and
// m_confirmImage if the pixels to show are already in memory. An empty list changes nothing. The
// signals at the end go out once the record is complete.
void CaptureModel::setMultiFrameCapture(QList<FrameData> frames)
{
    if (frames.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No frames to set"));
        return;
    }

    resetCaptureRecord();
    m_finalization->resetStorage();
    m_imageVersion = 0;
    m_captureId = QUuid::createUuid();
    // The last frame of the list is the one shown first; it is also the one the confirm supplies
    // an image for.
    m_currentFrameIndex = int(frames.size()) - 1;
    m_timestamp = QDateTime::currentMSecsSinceEpoch();
    for (FrameData& frame : frames) {
        // A write queued before its frame was in the model is found again by disk index. Without
        // this link resolveFramePath() would look on disk for a file that may not be complete.
        const auto write = m_deferredWrites.constFind(frame.diskIndex);
        if (write != m_deferredWrites.constEnd())
            frame.pendingWrite = *write;
    }
    m_frames = frames;

    // From desktop to screen coordinates: a selection at 2000,100 on a screen that starts at
    // 1920,0 gets a mask at 80,100.
    m_selectionMask = m_selectionGlobal.translated(-m_captureScreenGeometry.topLeft());
    emit selectionMaskChanged();
    m_capturedScreenIndex = m_captureScreenIndex;
    m_capturedArea = m_captureScreenGeometry;
    // Captures of a window, a stitched picture or an image file set m_captureScreenGeometry to the
    // size of the picture, so the real screen is looked up by its index.
    m_capturedScreen = getScreenGeometryForIndex(m_captureScreenIndex);
    // Has to follow the lines that set m_frames and m_capturedArea, since the ratio is computed
    // from the two.
    captureDevicePixelRatio();
    m_currentSelection = m_selectionMask;
    KLOG_DEBUG(kCategory, QStringLiteral("setMultiFrameCapture: Set currentSelection to %1").arg(rectText(m_currentSelection)));
    emit currentSelectionChanged();

    // A large frame whose pixels are not in memory goes through the loader, which holds its URL
    // back until the picture is there. In the other cases the provider is filled right away, from
    // the confirm image if there is one and from the file if not.
    if (m_imageProvider && m_confirmImage.isNull() && decodesInTheBackground(m_frames.at(m_currentFrameIndex).size)) {
        populateImageProvider();
    } else if (m_imageProvider) {
        const QString key =
            QStringLiteral("%1_%2").arg(m_captureId.toString(QUuid::WithoutBraces)).arg(m_currentFrameIndex);
        const QImage image = m_confirmImage.isNull() ? loadFrameImage(m_currentFrameIndex) : m_confirmImage;
        m_imageProvider->setScreenshot(image, key);
        m_imageProviderId = key;
        // The image moves on to the cache so that the next capture does not take it for its own
        // confirm image.
        m_confirmFrameCache = std::exchange(m_confirmImage, QImage());
    }

    emit fullCaptureChanged();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    KLOG_INFO(kCategory, QStringLiteral("Set screenshot with %1 frame(s), frames stored on disk at: %2")
                             .arg(m_frames.size())
                             .arg(m_tempFramesDir ? ensureTempFramesDir() : QString()));
}

void CaptureModel::finalizeCaptureAndShowEditor(const QList<FrameData>& frames)
{
    if (m_cancelled)
        return;
    // The frames are adopted before showEditor() is emitted, because the editor reads the capture
    // from this model when it opens.
    setMultiFrameCapture(frames);
    markFinalizationPending();
    emit showEditor(m_selectionGlobal.translated(-m_captureScreenGeometry.topLeft()));
    KLOG_DEBUG(kCategory, QStringLiteral("Stopped async capture with %1 frames on disk").arg(frames.size()));
}

bool CaptureModel::frozen() const
{
    return m_freeze->frozen();
}

bool CaptureModel::freezePending() const
{
    return m_freeze->grabbing();
}

QString CaptureModel::frozenFrameUrl() const
{
    return m_freeze->frozenFrameUrl();
}

QPoint CaptureModel::getMousePosition() const
{
    return QCursor::pos();
}

void CaptureModel::freeze()
{
    if (!m_freeze->isLive() || !isCapturing())
        return;
    if (!m_framesReadyFlag) {
        KLOG_DEBUG(kCategory, QStringLiteral("freeze(): first frame not ready yet — staying live"));
        return;
    }
    if (ensureTempFramesDir().isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("freeze(): no frames path available — staying live"));
        return;
    }
    if (!m_platformManager)
        return;

    // Up to here a return leaves the session live and untouched. From here on the thread is
    // paused, and onFreezeGrabFinished() resumes it if the grab brings no picture.
    m_captureThread->pauseCapturing();
    // winId() creates the native window if it does not exist yet. That belongs on the GUI thread,
    // so it happens before the overlay is handed to the grab.
    QWindow* overlay = m_captureOverlayWindow.data();
    if (overlay)
        overlay->winId();
    m_freeze->startGrab(m_platformManager, m_captureScreenGeometry, SettingsManager::instance()->includeWindowShadows(),
                        overlay, m_backgroundTail);
}

void CaptureModel::onFreezeGrabFinished(const QImage& image, const QPoint& cursorPosition, int diskIndex)
{
    if (!image.isNull() && isCapturing()) {
        // The snapshot is in place before the refresh mark is cleared and the signal sent, so a
        // listener that now sees framesReady() turn true also finds the frozen picture.
        applyFrozenSnapshot(image, cursorPosition, diskIndex);
        m_spaceRefreshPending = false;
        emit framesReadyChanged();
        KLOG_DEBUG(kCategory, QStringLiteral("Screen frozen for region selection"));
        queueDeferredFrameWrite(image, diskIndex);
        return;
    }
    // After a workspace switch a failed grab is an error and not a return to the live view: the
    // overlay was frozen before the switch and expects a new snapshot.
    if (m_spaceRefreshPending) {
        onCaptureError(QStringLiteral("Failed to refresh frozen capture after a workspace switch"));
        return;
    }
    if (image.isNull())
        KLOG_WARN(kCategory, QStringLiteral("freeze(): no frame available — staying live"));
    if (isCapturing())
        m_captureThread->resumeCapturing();
}

void CaptureModel::applyFrozenSnapshot(const QImage& image, const QPoint& cursorPosition, int diskIndex)
{
    m_freeze->apply(image, cursorPosition, diskIndex);
}

void CaptureModel::unfreeze()
{
    // A refresh after a workspace switch has to deliver its new snapshot first, and a live overlay
    // has nothing to clear.
    if (m_spaceRefreshPending || m_freeze->isLive())
        return;
    if (isCapturing())
        m_captureThread->resumeCapturing();
    clearFrozenSnapshot();
    KLOG_DEBUG(kCategory, QStringLiteral("Screen unfrozen — back to live overlay"));
}

void CaptureModel::clearFrozenSnapshot()
{
    m_freeze->clear();
}

// Grabs the screen on the calling thread before any session runs. False means that the overlay
// opens live; no error is emitted, because the capture can go on without a snapshot.
bool CaptureModel::freezeOnOpen(bool persistToDisk)
{
    if (isCapturing() || !m_freeze->isLive() || !m_platformManager)
        return false;
    if (ensureTempFramesDir().isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("freezeOnOpen(): no frames path available — opening live"));
        return false;
    }
    aimAtScreenUnderMouse();
    const QImage image = m_platformManager->captureArea(m_captureScreenGeometry,
                                                        SettingsManager::instance()->includeWindowShadows(), nullptr);
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("freezeOnOpen(): screen grab failed — opening live"));
        return false;
    }

    // The number is drawn once and used for both the snapshot and its file, so that
    // setMultiFrameCapture() later finds the write that belongs to the frame.
    const int diskIndex = m_freeze->nextDiskIndex();
    if (persistToDisk)
        QDir().mkpath(ensureTempFramesDir());
    m_freeze->apply(image, QCursor::pos(), diskIndex, true);
    if (persistToDisk)
        queueDeferredFrameWrite(image, diskIndex);
    KLOG_DEBUG(kCategory, QStringLiteral("Screen frozen at capture open (hover-preserving pre-show grab)"));
    return true;
}

void CaptureModel::refreshForActiveSpace(bool needsLivePreview, bool needsRollingBuffer)
{
    if (m_cancelled || !m_platformManager)
        return;
    // Read before discardCaptureBuffer(), which clears both the snapshot and the pending mark.
    // Asked afterwards, a frozen overlay would come back live.
    const bool refreeze = !m_freeze->isLive() || m_spaceRefreshPending;
    discardCaptureBuffer();
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();

    // Taken after the discard, which moves the counter. A second switch or a cancel that comes
    // before the callback moves it again, and the restart that waits here is dropped.
    const quint64 generation = m_finishGeneration;
    runWhenFutureFinished(m_platformManager, this, [this, generation, needsLivePreview, needsRollingBuffer, refreeze] {
        if (m_cancelled || m_finishGeneration != generation)
            return;
        restartAfterSpaceChange(needsLivePreview, needsRollingBuffer, refreeze);
    });
}

void CaptureModel::restartAfterSpaceChange(bool needsLivePreview, bool needsRollingBuffer, bool refreeze)
{
    // A frame cached by the platform manager still shows the workspace that was left, so it goes
    // before the new session starts.
    m_platformManager->invalidateCachedFrame();
    startAsyncCapture(needsLivePreview, needsRollingBuffer);
    m_spaceRefreshPending = refreeze;
    emit framesReadyChanged();
    startSpaceRefreshWatchdog();
}

void CaptureModel::startSpaceRefreshWatchdog()
{
    const quint64 generation = m_threadGeneration;
    QTimer::singleShot(kSpaceRefreshTimeoutMs, Qt::CoarseTimer, this, [this, generation] {
        // Two things must have happened in time: the first frame of the new session and, if the
        // overlay was frozen, the new snapshot. Either one missing counts as a timeout.
        if (m_threadGeneration != generation || m_cancelled || (m_framesReadyFlag && !m_spaceRefreshPending))
            return;
        onCaptureError(QStringLiteral("Timed out refreshing capture after a workspace switch"));
    });
}

bool CaptureModel::hasCaptureFacade()
{
    if (m_platformManager)
        return true;
    onCaptureError(QStringLiteral("No capture engine available"));
    return false;
}

bool CaptureModel::prepareOneShotFolder(const QString& noPathMessage)
{
    const QString folder = ensureTempFramesDir();
    if (folder.isEmpty()) {
        onCaptureError(noPathMessage);
        return false;
    }
    QDir().mkpath(folder);
    return true;
}


// The common end of the captures that bring one finished picture. The write is queued under disk
// index 0 and the picture set as the confirm image before setMultiFrameCapture() runs, which looks
// for both. The editor therefore opens from memory and does not wait for the file.
void CaptureModel::finishOneShotCapture(const QImage& image, const QString& noPathMessage,
                                        const QString& completionLine, const QRect& editorRect)
{
    if (!prepareOneShotFolder(noPathMessage))
        return;
    // Asks for a quick first write. If its result is marked provisional, encodeProvisionalFrames()
    // later has the frame encoded as the settings ask.
    queueDeferredFrameWrite(image, 0, true);
    m_confirmImage = image;
    setMultiFrameCapture({oneShotFrame(image.size(), QCursor::pos())});
    KLOG_INFO(kCategory, completionLine);
    markFinalizationPending();
    emit showEditor(editorRect);
}

void CaptureModel::captureFullScreen()
{
    if (m_cancelled || !hasCaptureFacade())
        return;
    aimAtScreenUnderMouse();
    const QImage image = m_oneShotGrabber->fullScreen(m_captureScreenIndex, m_captureScreenGeometry,
                                                       m_captureOverlayWindow.data());
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Full screen capture failed — null image"));
        return;
    }

    // The whole screen is the selection, so the mask comes out as 0,0 with the size of the screen.
    m_selectionGlobal = m_captureScreenGeometry;
    finishOneShotCapture(image, QStringLiteral("Cannot capture full screen: document has no file path"),
                         QStringLiteral("Full screen capture complete: %1x%2").arg(image.width()).arg(image.height()),
                         QRect(QPoint(0, 0), m_captureScreenGeometry.size()));
}

void CaptureModel::captureWindowById(qlonglong windowId, int x, int y, int w, int h)
{
    if (m_cancelled || !hasCaptureFacade())
        return;
    // The centre decides which screen a window belongs to when it lies across two. A centre
    // outside every screen leaves the index at 0.
    const QPoint centre = QRect(x, y, w, h).center();
    const QList<QScreen*> screens = QGuiApplication::screens();
    m_captureScreenIndex = 0;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        if (screens.at(i)->geometry().contains(centre)) {
            m_captureScreenIndex = int(i);
            break;
        }
    }
    m_captureScreenGeometry = getScreenGeometryForIndex(m_captureScreenIndex);

    const QImage image = m_platformManager->captureWindow(windowId);
    if (image.isNull()) {
        onCaptureError(QStringLiteral("Window capture failed for windowId %1").arg(windowId));
        return;
    }

    const QScreen* screen = screenAt(m_captureScreenIndex);
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const QSize logical = logicalSize(image, ratio);
    KLOG_DEBUG(kCategory, QStringLiteral("Window capture: bounds %1x%2, native %3x%4, logical %5x%6, screenDpr %7")
                              .arg(w)
                              .arg(h)
                              .arg(image.width())
                              .arg(image.height())
                              .arg(logical.width())
                              .arg(logical.height())
                              .arg(ratio));
    // The captured area shrinks to the window's logical size, so that captureDevicePixelRatio()
    // relates window pixels to window size: 1600x1200 pixels at a ratio of 2 make an area of
    // 800x600 and give back 2. Against the whole screen the result would be meaningless.
    m_captureScreenGeometry = QRect(m_captureScreenGeometry.topLeft(), logical);
    m_selectionGlobal = m_captureScreenGeometry;

    // The editor rectangle keeps the window's place on its screen, whereas the selection set above
    // covers the picture from its corner.
    const QPoint origin = m_captureScreenGeometry.topLeft();
    finishOneShotCapture(image, QStringLiteral("Cannot capture window: document has no file path"),
                         QStringLiteral("Window capture complete: %1x%2 for windowId %3")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(windowId),
                         QRect(x - origin.x(), y - origin.y(), w, h));
}

void CaptureModel::captureCompositeScreen()
{
    if (!hasCaptureFacade())
        return;
    aimAtScreenUnderMouse();
    m_platformManager->prepareCaptureForScreen(m_captureScreenIndex);

    const QScreen* screen = screenAt(m_captureScreenIndex);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : kCompositeFallbackRatio;

    const QList<WindowInfo> windowsOnScreen = m_oneShotGrabber->windowsOnScreen(m_captureScreenIndex, m_captureScreenGeometry);
    const QImage desktop = m_oneShotGrabber->desktop(m_captureScreenIndex);
    if (desktop.isNull()) {
        onCaptureError(QStringLiteral("Composite screen capture failed — null desktop image"));
        return;
    }

    m_selectionGlobal = m_captureScreenGeometry;
    if (!prepareOneShotFolder(QStringLiteral("Cannot capture composite screen: document has no file path")))
        return;
    // The frame itself stays empty: the desktop and the windows reach the document as annotations.
    QImage frame(desktop.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    // The empty frame is stored and confirmed like any other, so the record has a frame of the
    // desktop's size on which the annotations lie.
    queueDeferredFrameWrite(frame, 0);
    m_confirmImage = frame;

    QList<WindowInfo> capturedWindows;
    QList<QImage> windowImages;
    m_oneShotGrabber->grabWindows(windowsOnScreen, &capturedWindows, &windowImages);

    // The frame is adopted before the composite signals below, so the document receives the
    // desktop and the windows with the capture already in place.
    setMultiFrameCapture({oneShotFrame(desktop.size(), QCursor::pos())});

    if (m_document) {
        emit compositeThumbnailReady(OneShotGrabber::compositeThumbnail(desktop, capturedWindows, windowImages,
                                                                        m_captureScreenGeometry, ratio));
        emit compositeCaptureReady(desktop, capturedWindows, windowImages, m_captureScreenGeometry, ratio);
    }
    KLOG_INFO(kCategory, QStringLiteral("Composite screen capture complete: desktop %1x%2 + %3 windows")
                             .arg(desktop.width())
                             .arg(desktop.height())
                             .arg(capturedWindows.size()));
    markFinalizationPending();
    emit showEditor(QRect(QPoint(0, 0), m_captureScreenGeometry.size()));
}

void CaptureModel::setCompletedCapture(const QImage& image, int screenIndex, double devicePixelRatio,
                                       const QRect& captureSourceGlobal)
{
    if (m_cancelled)
        return;
    if (image.isNull()) {
        onCaptureError(QStringLiteral("setCompletedCapture: null image"));
        return;
    }
    // A negative index asks for the screen under the cursor.
    m_captureScreenIndex = screenIndex < 0 ? getScreenIndexAtCursor() : screenIndex;
    const QScreen* screen = screenAt(m_captureScreenIndex);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint(0, 0);

    // Also rejects NaN, for which every comparison is false.
    const double ratio = devicePixelRatio > 0.0 ? devicePixelRatio : 1.0;
    // The picture can be larger than the screen, so the area takes its size from the picture:
    // 2880x9000 pixels at a ratio of 2 make 1440x4500, placed at the screen's origin.
    const QSize logical = logicalSize(image, ratio);
    m_captureScreenGeometry = QRect(origin, logical);
    m_selectionGlobal = m_captureScreenGeometry;

    // A valid source rectangle puts the editor where the picture was taken, relative to its
    // screen. Without one the picture's full logical size is used, from 0,0.
    const QRect editorRect =
        captureSourceGlobal.isValid() ? captureSourceGlobal.translated(-origin) : QRect(QPoint(0, 0), logical);
    finishOneShotCapture(image, QStringLiteral("setCompletedCapture: document has no file path"),
                         QStringLiteral("Stitched capture accepted: %1x%2").arg(image.width()).arg(image.height()),
                         editorRect);
}

bool CaptureModel::setImageFile(const QString& imagePath)
{
    QImageReader reader(imagePath);
    // A photo opened as a document shows the way its camera meant it (EXIF orientation).
    reader.setAutoTransform(true);
    // Comes from the header alone, which is enough to choose between decoding here and on a
    // worker. A file that no reader understands gives an invalid size and is refused before a
    // folder is made.
    const QSize size = uprightSize(reader);
    if (!size.isValid()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load image: %1").arg(Logger::quoted(imagePath)));
        return false;
    }
    const QString folder = ensureTempFramesDir();
    if (folder.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Cannot load image: document has no file path for frame storage"));
        return false;
    }
    QDir().mkpath(folder);
    const QString framePath = folder + QStringLiteral("/0.png");
    FrameData frame = oneShotFrame(size, QPoint(0, 0));
    // A large image is decoded and stored by a worker; its frame file counts as being written meanwhile.
    auto decoded = std::make_shared<QImage>();
    if (decodesInTheBackground(size)) {
        // folderHandle is not used in the body; holding it keeps the temporary folder in place
        // until the picture is written.
        frame.pendingWrite = QtConcurrent::run(QThreadPool::globalInstance(),
                                               [imagePath, framePath, decoded, folderHandle = m_tempFramesDir] {
            return storeImageFile(imagePath, framePath, decoded.get());
        });
    } else {
        const CaptureStorage::Result stored = storeImageFile(imagePath, framePath, decoded.get());
        if (!stored.error.isEmpty()) {
            KLOG_ERROR(kCategory, stored.error);
            return false;
        }
        // The decoded picture has the last word on the size; on this path it is at hand, while the
        // worker path has to go by the header.
        frame.size = decoded->size();
    }

    // A file has no screen, so its pixels serve as the logical size as well, and the pixel ratio
    // comes out as 1.
    m_selectionGlobal = QRect(QPoint(0, 0), frame.size);
    m_captureScreenIndex = 0;
    m_captureScreenGeometry = m_selectionGlobal;
    setMultiFrameCapture({frame});
    // A write is attached on the worker path alone; on the other the future is default-constructed
    // and counts as canceled. There the picture is already published by setMultiFrameCapture().
    if (!frame.pendingWrite.isCanceled())
        publishWhenStored(frame.pendingWrite, decoded);
    KLOG_INFO(kCategory, QStringLiteral("Loaded image file as single frame: %1 (%2x%3)")
                             .arg(Logger::quoted(imagePath))
                             .arg(frame.size.width())
                             .arg(frame.size.height()));
    return true;
}

void CaptureModel::publishWhenStored(const QFuture<CaptureStorage::Result>& write, const std::shared_ptr<QImage>& decoded)
{
    auto* watcher = new QFutureWatcher<CaptureStorage::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, decoded, captureId = m_captureId] {
        watcher->deleteLater();
        // A newer capture or image has taken the model's place.
        if (captureId != m_captureId)
            return;
        const CaptureStorage::Result stored = watcher->result();
        if (!stored.error.isEmpty()) {
            KLOG_ERROR(kCategory, stored.error);
            emit importError(stored.error);
            return;
        }
        if (m_imageProvider) {
            const QString id = frameId(m_currentFrameIndex);
            // storeImageFile() leaves just the first level of a large picture in `decoded`, so the
            // provider gets the file along with it for the finer levels. A small one is handed
            // over whole.
            if (decodesInTheBackground(stored.storedSize))
                m_imageProvider->setFrameFile(id, stored.path, stored.storedSize, *decoded);
            else
                m_imageProvider->setScreenshot(*decoded, id);
            publishHeldFrame(id);
        }
        // The palette takes its colours from the frame's file, which had no path until now; this
        // signal makes it start afresh.
        emit screenshotChanged();
    });
    watcher->setFuture(write);
}

// Confirms the capture: chooses the picture the editor shows first, retires the thread and goes on
// with the frames buffered so far. The choice is a usable frozen snapshot, then the engine's
// latest frame or a new grab with shadows, then the newest buffered frame if it is still in
// memory. With none of them finishAsyncCapture() reads the last frame's file.
void CaptureModel::stopAsyncCapture()
{
    if (m_cancelled)
        return;
    if (!isCapturing()) {
        onCaptureError(QStringLiteral("Cannot finish capture: capture is not running"));
        return;
    }

    // A freeze grab still in flight is abandoned.
    m_freeze->abandonGrab();

    const bool usedFrozenSnapshot = m_freeze->hasUsableFrame();
    QImage engineImage;
    if (!usedFrozenSnapshot && !m_freeze->grabRunning() && m_platformManager)
        engineImage = m_platformManager->latestFrameImage();

    QList<FrameData> buffer = m_captureThread->getFrameBuffer();
    if (usedFrozenSnapshot) {
        // The snapshot replaces the whole rolling buffer, so a capture confirmed while frozen has
        // exactly one frame. The file of that frame was queued when the screen froze.
        buffer = {m_freeze->frame()};
        m_confirmImage = m_freeze->image();
    } else if (buffer.size() < 2 && m_platformManager && SettingsManager::instance()->includeWindowShadows()) {
        // With fewer than two frames and shadows asked for, the area is grabbed again. The new
        // picture takes the place of the engine's frame if the grab succeeds; if it fails, the
        // engine's frame stays.
        const QImage shadowed = m_platformManager->captureArea(m_captureScreenGeometry, true, m_captureOverlayWindow);
        if (!shadowed.isNull())
            engineImage = shadowed;
    }
    // Without an engine frame the editor shows the newest frame from memory while its file is being
    // written, rather than wait for the thread's writes (the fast lane reads the file otherwise).
    if (!usedFrozenSnapshot && engineImage.isNull() && !buffer.isEmpty())
        m_confirmImage = m_captureThread->frameImageWhileWriting(buffer.constLast().diskIndex);

    markFinalizationPending();
    // Marks the confirm as under way. beginPostCaptureWork() called before finishConfirm() then
    // just holds the gate, so duplicates are not searched for in frames that are not adopted yet.
    m_finalization->setConfirming(true);
    // Thumbnails, previews and live frames still queued from the thread carry the old number and
    // are dropped from here on.
    ++m_threadGeneration;

    retireCaptureThread(buffer, false);
    emit isCapturingChanged();
    releaseLivePreview();
    // Retiring left a finished tail behind. With the teardown in its place, a write queued for the
    // confirmed frame lines up behind the thread's own writes and the cleaning of the folder.
    m_backgroundTail = m_teardownFuture;

    if (!buffer.isEmpty()) {
        finishAsyncCapture(buffer, engineImage, usedFrozenSnapshot);
        return;
    }

    // The thread may still add frames while it stops.
    const quint64 generation = m_finishGeneration;
    auto* watcher = new QFutureWatcher<QList<FrameData>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, engineImage, usedFrozenSnapshot] {
        watcher->deleteLater();
        if (m_finishGeneration == generation && !m_cancelled)
            finishAsyncCapture(watcher->result(), engineImage, usedFrozenSnapshot);
    });
    // The buffer future ends when the thread has stopped, so frames added on the way out are
    // included; a buffer that is still empty then is reported as an error.
    watcher->setFuture(m_bufferFuture);
}

void CaptureModel::markFinalizationPending()
{
    // continueFinalization() prepares storage for a pending capture alone, so one with
    // m_ocrCapture set passes by that step.
    if (!m_ocrCapture)
        m_finalization->markPending();
}

void CaptureModel::finishConfirm()
{
    // The confirming mark goes first, as beginPostCaptureWork() would otherwise hold the gate
    // again. A request for the work that came too early is taken up here.
    m_finalization->setConfirming(false);
    if (m_finalization->releaseGate())
        beginPostCaptureWork();
}

void CaptureModel::finishAsyncCapture(const QList<FrameData>& frames, const QImage& engineImage, bool usedFrozenSnapshot)
{
    if (frames.isEmpty()) {
        onCaptureError(QStringLiteral("No frames in buffer - pre-roll capture may have failed."));
        return;
    }
    // A single frame has no duplicates to look for, so these two branches set no signature job and
    // finish at once.
    if (frames.size() == 1 && usedFrozenSnapshot) {
        finalizeCaptureAndShowEditor(frames);
        finishConfirm();
        return;
    }
    if (frames.size() == 1 && !engineImage.isNull()) {
        m_confirmImage = engineImage;
        // Stored under the frame's own disk index, so that the file on disk ends up with the
        // picture the editor shows. setMultiFrameCapture() picks the write up from
        // m_deferredWrites.
        queueDeferredFrameWrite(m_confirmImage, frames.first().diskIndex);
        finalizeCaptureAndShowEditor(frames);
        finishConfirm();
        return;
    }

    // The part of a frame that the duplicate search compares: changes outside the selection do not
    // keep a frame.
    const QRect crop = selectionCropPx(frames.first().size);
    const QString folder = ensureTempFramesDir();
    // Moves the counter so that an earlier finish that is still waiting gives up, and keeps the
    // new number for the callbacks of this one.
    const quint64 generation = ++m_finishGeneration;
    // The confirm's own image of the last frame, taken while the frame was still being written.
    const bool shownFromMemory = engineImage.isNull() && !m_confirmImage.isNull();
    m_finalization->setConfirming(true);

    if (!engineImage.isNull()) {
        m_confirmImage = engineImage;
        KLOG_INFO(kCategory, QStringLiteral("Confirm: synchronous finalize from engine cached frame (%1 frames, uncollapsed)")
                                 .arg(frames.size()));
        finalizeCaptureAndShowEditor(frames);
        // Queued after the frames are adopted; the write finds its frame by disk index in the
        // model and attaches itself there.
        queueDeferredFrameWrite(engineImage, frames.last().diskIndex);
    } else if (shownFromMemory) {
        KLOG_INFO(kCategory, QStringLiteral("Confirm: fast-lane finalize from the frame in memory (%1 frames, uncollapsed)")
                                 .arg(frames.size()));
        finalizeCaptureAndShowEditor(frames);
    } else {
        QElapsedTimer timer;
        timer.start();
        // With no picture in memory the last frame is read from its file once the thread has
        // written it, all on a worker. The editor opens from the callback. A frame that cannot be
        // decoded is an error, and the editor stays closed.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer, frames] {
            watcher->deleteLater();
            if (m_finishGeneration != generation)
                return;
            m_confirmImage = watcher->result();
            if (m_confirmImage.isNull()) {
                onCaptureError(QStringLiteral("Could not decode the confirmed capture frame"));
                return;
            }
            KLOG_INFO(kCategory, QStringLiteral("Confirm: fast-lane finalize after %1 ms (%2 frames, uncollapsed)")
                                     .arg(timer.elapsed())
                                     .arg(frames.size()));
            finalizeCaptureAndShowEditor(frames);
            finishConfirm();
        });
        const FrameData last = frames.last();
        watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                             [pendingWrites = m_pendingWritesFuture, folder, last = frames.last()] {
            QFuture<void>(pendingWrites).waitForFinished();
            const QString path = expectedFramePath(last, folder);
            return path.isEmpty() ? QImage() : CaptureStorage::readFrame(path, last.size);
        }));
    }

    // The job is put down here, not started: beginPostCaptureWork() takes it when the gate opens.
    // It has to be set before finishConfirm(), which may open the gate straight away. The callback
    // of the file read above also runs later, from the event loop.
    m_finalization->setWork([this, crop, folder, generation] { runSignatureJob(crop, folder, generation); });

    if (!engineImage.isNull() || shownFromMemory)
        finishConfirm();
}

void CaptureModel::runSignatureJob(const QRect& crop, const QString& folder, quint64 generation)
{
    // A copy, so that the workers and the handler keep working with one list, whatever happens to
    // m_frames in the meantime.
    const QList<FrameData> frames = m_frames;
    QList<QString> paths;
    // Resolved here and not on the workers. The gate has opened by now, so the queued writes are
    // finished and their paths known.
    for (const FrameData& frame : frames)
        paths.append(expectedFramePath(frame, folder));

    QElapsedTimer timer;
    timer.start();
    const int delayMs = qEnvironmentVariableIntValue(kDelayVariable.toLatin1().constData());
    QList<int> indices;
    for (int i = 0; i < frames.size(); ++i)
        indices.append(i);

    auto* watcher = new QFutureWatcher<FrameSignature>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer, frames] {
        watcher->deleteLater();
        if (m_finishGeneration != generation)
            return;
        // mapped() keeps its results in the order of the indices, whichever frame is decoded
        // first, so the signature at position i belongs to the frame at position i.
        QList<QImage> signatures;
        for (const FrameSignature& result : watcher->future().results())
            signatures.append(result.signature);
        KLOG_INFO(kCategory, QStringLiteral("Confirm: signature decode took %1 ms (%2 frames)")
                                 .arg(timer.elapsed())
                                 .arg(frames.size()));
        applyFrameCollapse(frames, signatures);
    });
    watcher->setFuture(QtConcurrent::mapped(m_signaturePool, indices, [paths, crop, frames, delayMs](int i) {
        // Only the first frame waits, so the delay shows up once.
        if (delayMs > 0 && i == 0)
            QThread::msleep(ulong(delayMs));
        return FrameDedup::decodeFrameSignature(paths.at(i), crop, FrameDedup::kSignatureMaxSide, false,
                                                frames.at(i).size);
    }));
}

void CaptureModel::releaseConfirmFrameCache()
{
    m_confirmFrameCache = QImage();
}

// The gate in front of duplicate removal and storage. It opens when no confirm is in progress, the
// teardown is over and the last write is done. A condition that is not met holds the gate and
// leaves a later call to finishConfirm() or to the watcher below. An open gate means that the work
// has begun, and a further call does nothing.
void CaptureModel::beginPostCaptureWork()
{
    using Gate = CaptureFinalization::Gate;
    if (m_finalization->gate() == Gate::Open)
        return;
    if (m_finalization->confirming()) {
        m_finalization->holdGate();
        KLOG_INFO(kCategory, QStringLiteral("Post-capture work held: confirm finalize still pending"));
        return;
    }

    if (!m_teardownFuture.isRunning() && m_backgroundTail.isFinished()) {
        m_finalization->openGate();
        // The signature job of a capture with several frames reaches continueFinalization() by
        // itself, through applyFrameCollapse(). A capture without a job goes there directly.
        if (const std::function<void()> work = m_finalization->takeWork()) {
            work();
            return;
        }
        continueFinalization();
        return;
    }

    // A gate that is already held has somebody who will call again, and a second watcher would run
    // the work twice.
    if (m_finalization->gate() == Gate::Held)
        return;
    m_finalization->holdGate();
    const quint64 generation = m_finishGeneration;
    const bool tailFinished = m_backgroundTail.isFinished();
    // One future is awaited at a time. The callback calls this method again, which then waits for
    // the other one if that is still running.
    const QFuture<void> awaited = tailFinished ? m_teardownFuture : m_backgroundTail;
    KLOG_INFO(kCategory, QStringLiteral("Post-capture work held: waiting on %1")
                             .arg(tailFinished ? QStringLiteral("engine teardown")
                                               : QStringLiteral("deferred frame write (after capture cleanup)")));
    QElapsedTimer timer;
    timer.start();
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, timer] {
        watcher->deleteLater();
        if (m_finishGeneration != generation || m_cancelled)
            return;
        KLOG_INFO(kCategory, QStringLiteral("Post-capture work released after %1 ms").arg(timer.elapsed()));
        // Without the release the call below would meet the Held test above and return.
        m_finalization->releaseGate();
        beginPostCaptureWork();
    });
    watcher->setFuture(awaited);
}

QRect CaptureModel::selectionCropPx(const QSize& imageSize) const
{
    const QPoint origin = m_captureScreenGeometry.topLeft();
    const int left = m_selectionGlobal.left() - origin.x();
    const int top = m_selectionGlobal.top() - origin.y();
    const int right = m_selectionGlobal.right() - origin.x();
    const int bottom = m_selectionGlobal.bottom() - origin.y();
    // QRect puts the right edge at left + width - 1, so a selection without width has it one short
    // of the left and ends here with a null rectangle.
    if (right < left || bottom < top)
        return QRect();
    if (m_captureScreenGeometry.width() < 1 || m_captureScreenGeometry.height() < 1 || imageSize.width() < 1
        || imageSize.height() < 1)
        return QRect();

    // The scale is taken per axis. On a screen at 1920,0 of 1920x1080 with a picture of 3840x2160
    // both are 2, and a selection of 400x300 at 2020,50 becomes 800x600 at 200,100.
    const double sx = double(imageSize.width()) / m_captureScreenGeometry.width();
    const double sy = double(imageSize.height()) / m_captureScreenGeometry.height();
    return QRect(int(std::trunc(left * sx)), int(std::trunc(top * sy)), int(std::trunc(m_selectionGlobal.width() * sx)),
                 int(std::trunc(m_selectionGlobal.height() * sy)));
}

QList<FrameData> CaptureModel::dropDuplicateFrames(const QList<FrameData>& frames, const QList<QImage>& signatures) const
{
    if (frames.size() != signatures.size()) {
        KLOG_WARN(kCategory, QStringLiteral("dropDuplicateFrames: signature count mismatch, keeping all frames"));
        // Without one signature per frame the positions no longer match, and dropping by them
        // could lose the wrong frame.
        return frames;
    }

    QList<FrameData> kept;
    QImage reference;
    for (int i = 0; i < frames.size(); ++i) {
        const QImage& signature = signatures.at(i);
        // An undecodable frame is kept, and it cannot vouch for the frame after it either.
        const bool duplicate = i > 0 && !signature.isNull() && !reference.isNull()
            && FrameDedup::framesAreNearDuplicate(signature, reference, FrameDedup::kTolerance,
                                                  FrameDedup::kMaxDifferentFraction);
        if (duplicate)
            continue;
        kept.append(frames.at(i));
        // The comparison is with the last frame that was kept, not with the one just before. If B
        // resembles A it is dropped and C is compared with A, so a slow change adds up until it
        // shows, rather than vanishing in small steps.
        reference = signature;
    }

    if (kept.size() == frames.size())
        KLOG_INFO(kCategory, QStringLiteral("Frame collapse: no duplicates among %1 frames").arg(frames.size()));
    else
        KLOG_INFO(kCategory, QStringLiteral("Collapsed %1 captured frames to %2 distinct").arg(frames.size()).arg(kept.size()));
    return kept;
}

void CaptureModel::deleteDroppedFrameFiles(const QList<FrameData>& frames, const QList<FrameData>& kept) const
{
    if (!m_tempFramesDir || !m_tempFramesDir->isValid() || frames.isEmpty())
        return;
    // Frames are told apart by disk index here, because their positions in the two lists differ
    // once something was dropped.
    QSet<int> keptIndices;
    for (const FrameData& frame : kept)
        keptIndices.insert(frame.diskIndex);

    const QString folder = m_tempFramesDir->path();
    // The last frame is the one for which a confirm may have queued a write of its own; the files
    // of the others were written by the thread that has been retired.
    const int lastDiskIndex = frames.last().diskIndex;
    for (const FrameData& frame : frames) {
        if (keptIndices.contains(frame.diskIndex))
            continue;
        if (frame.diskIndex == lastDiskIndex && !m_backgroundTail.isFinished()) {
            // The confirm may still be writing the last frame: remove it once that write is done.
            QThreadPool::globalInstance()->start([tail = m_backgroundTail, frame, folder, handle = m_tempFramesDir] {
                QFuture<void>(tail).waitForFinished();
                QFile::remove(expectedFramePath(frame, folder));
            });
            continue;
        }
        QFile::remove(expectedFramePath(frame, folder));
    }
}

void CaptureModel::applyFrameCollapse(const QList<FrameData>& frames, const QList<QImage>& signatures)
{
    const QList<FrameData> kept = dropDuplicateFrames(frames, signatures);
    // Adopted only if something was dropped and the model still holds as many frames as the job
    // started with. In any other case the capture goes on with the frames it has.
    const bool adopt = !kept.isEmpty() && kept.size() < m_frames.size() && m_frames.size() == frames.size();
    if (adopt) {
        m_frames = kept;
        m_currentFrameIndex = int(kept.size()) - 1;
        const QString key = frameId(m_currentFrameIndex);
        // The id contains the frame's position: when five frames collapse to two, the picture on
        // show moves from the id ending in _4 to the one ending in _1. Renaming it spares a new
        // decode.
        if (m_imageProvider && !m_imageProviderId.isEmpty() && m_imageProviderId != key) {
            m_imageProvider->renameScreenshot(m_imageProviderId, key);
            m_imageProviderId = key;
        }
        // Files go only once the model no longer names the dropped frames.
        deleteDroppedFrameFiles(frames, kept);
        emit screenshotChanged();
        emit frameCountChanged();
        emit currentFrameChanged();
        emit imageProviderUrlChanged();
    }
    continueFinalization();
}

// A pending capture passes here twice. The first time it starts the storage preparation and
// returns; onStoragePrepared() calls again, and then the end is announced. While the preparation
// runs, further calls do nothing.
void CaptureModel::continueFinalization()
{
    using Storage = CaptureFinalization::Storage;
    if (m_finalization->storage() == Storage::Preparing)
        return;
    if (m_finalization->storage() == Storage::NotPrepared && m_finalization->pending()) {
        prepareCaptureStorage();
        return;
    }
    // The pending state ends before the signals, so their listeners already see a finished
    // capture. The two signals at the bottom follow only if it had been pending.
    const bool wasPending = m_finalization->finishPending();
    MemoryRelease::trimFreedMemory();
    emit captureFramesFinalized();
    if (wasPending) {
        emit captureFinalizationPendingChanged();
        emit frameCountChanged();
    }
}

void CaptureModel::prepareCaptureStorage()
{
    // The folder as it is now: resolving the paths below may create one, which this capture never wrote.
    const std::shared_ptr<QTemporaryDir> folder = m_tempFramesDir;
    QList<StoragePreparation::FrameJob> jobs;
    // The paths are resolved here, on the model's thread, so the preparation works from the jobs
    // and need not ask the model.
    for (int i = 0; i < m_frames.size(); ++i)
        jobs.append({m_frames.at(i), resolveFramePath(i), i == m_currentFrameIndex});
    m_finalization->prepareStorage(jobs, folder, m_capturedArea.size(), m_storageOptions, m_finishGeneration);
}

void CaptureModel::onStoragePrepared(const StoredFrames& stored, quint64 generation, qint64 elapsedMs,
                                     const CaptureStorage::Options& options)
{
    // The preparation belongs to a capture that has been discarded or replaced; its frames must
    // not overwrite the present ones.
    if (generation != m_finishGeneration)
        return;
    m_finalization->finishStorage(!m_cancelled);
    if (m_cancelled)
        return;

    KLOG_INFO(kStorageCategory, QStringLiteral("Prepared %1 frames in %2 ms including queue time (%3, %4, %5)")
                                    .arg(stored.frames.size())
                                    .arg(elapsedMs)
                                    .arg(options.format)
                                    .arg(options.quality)
                                    .arg(options.keepOriginalResolution ? QStringLiteral("original") : QStringLiteral("1x")));
    for (const QString& warning : stored.warnings)
        KLOG_WARN(kStorageCategory, warning);

    const qint64 finalizationMs = m_finalization->elapsedMs(elapsedMs);
    emit captureStorageCompleted(StoragePreparation::statistics(stored, options, finalizationMs));

    // The prepared frames carry the names of their stored files. With them in the model, the
    // writes noted by disk index and the confirmed picture in memory are no longer needed.
    m_frames = stored.frames;
    m_deferredWrites.clear();
    m_confirmFrameCache = QImage();
    if (m_imageProvider && !stored.currentImage.isNull()) {
        // The picture changes under the same id, so the version in the URL is raised: a view does
        // not load a URL again that it has already read.
        m_imageProvider->setScreenshot(stored.currentImage, m_imageProviderId);
        ++m_imageVersion;
        emit imageProviderUrlChanged();
    }
    encodeProvisionalFrames(stored.results);
    continueFinalization();
}

// The capture is finished with its quick PNGs; the encodes the settings ask for follow in the background.
void CaptureModel::encodeProvisionalFrames(const QList<CaptureStorage::Result>& results)
{
    // A frame and its result belong together by position, so the loop stops at the shorter list.
    for (int i = 0; i < m_frames.size() && i < results.size(); ++i) {
        const FrameData& frame = m_frames.at(i);
        if (!results.at(i).provisional || frame.storageFileName.isEmpty())
            continue;
        const StoragePreparation::FrameJob job{frame, resolveFramePath(i), i == m_currentFrameIndex};
        // A held job keeps the frame and path as they are now. holdFinalEncodes() starts it when
        // the hold ends.
        if (m_finalEncodesHeld)
            m_heldEncodes.append(job);
        else
            startFinalEncode(job);
    }
}

void CaptureModel::holdFinalEncodes(bool held)
{
    m_finalEncodesHeld = held;
    if (held)
        return;
    // The list is emptied before the first job starts, so a job cannot be started a second time by
    // a later call.
    for (const StoragePreparation::FrameJob& job : std::exchange(m_heldEncodes, {}))
        startFinalEncode(job);
}

void CaptureModel::startFinalEncode(const StoragePreparation::FrameJob& job)
{
    auto* watcher = new QFutureWatcher<StoragePreparation::FrameResult>(this);
    ++m_finalEncodes;
    // The provisional file name and the generation are captured as they are at the start;
    // adoptFinalEncode() needs both to tell whether the frame is still the one that was encoded.
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, name = job.frame.storageFileName, generation = m_finishGeneration] {
                watcher->deleteLater();
                --m_finalEncodes;
                adoptFinalEncode(watcher->result(), name, generation);
            });
    watcher->setFuture(StoragePreparation::encodeAsAsked(job, m_tempFramesDir, m_storageOptions));
}

void CaptureModel::adoptFinalEncode(const StoragePreparation::FrameResult& encoded, const QString& provisionalName,
                                    quint64 generation)
{
    if (!encoded.note.isEmpty())
        KLOG_WARN(kStorageCategory, encoded.note);
    bool replaced = false;
    // An encode without a path, or one from an earlier capture, changes no frame. Its end is still
    // announced at the bottom.
    const bool current = generation == m_finishGeneration && !m_cancelled && !encoded.result.path.isEmpty();
    for (int i = 0; current && i < m_frames.size(); ++i) {
        FrameData& frame = m_frames[i];
        // Both the number and the provisional name must match. A frame whose file has been
        // replaced since the encode started keeps what it has.
        if (frame.diskIndex != encoded.frame.diskIndex || frame.storageFileName != provisionalName)
            continue;
        frame.storageFileName = encoded.frame.storageFileName;
        frame.storedSize = encoded.frame.storedSize;
        frame.storageFormat = encoded.frame.storageFormat;
        frame.storageQuality = encoded.frame.storageQuality;
        replaced = true;
        if (i == m_currentFrameIndex && m_imageProvider && !encoded.image.isNull()) {
            m_imageProvider->setScreenshot(encoded.image, m_imageProviderId);
            ++m_imageVersion;
            emit imageProviderUrlChanged();
        }
    }
    if (replaced)
        KLOG_INFO(kStorageCategory, QStringLiteral("Frame %1 encoded as asked: %2 (%3 ms)")
                                        .arg(encoded.frame.diskIndex)
                                        .arg(encoded.frame.storageFileName)
                                        .arg(encoded.result.encodeMs));
    // Sent whatever the outcome, so a listener that waits for the encodes does not wait in vain;
    // the argument tells whether a frame took over the new file.
    emit finalEncodeFinished(replaced);
}

// Completes the frames that fromCbor() loaded: the data at a position belongs to the frame at the
// same position, so both lists must have the same length. Sizes missing from the record are read
// from the image headers.
bool CaptureModel::importFrames(const QList<QByteArray>& frameData)
{
    const auto fail = [this](const QString& message) {
        KLOG_ERROR(kCategory, message);
        emit importError(message);
    };
    if (m_frames.isEmpty()) {
        fail(QStringLiteral("No frame metadata loaded - call fromCbor first"));
        return false;
    }
    if (frameData.size() != m_frames.size()) {
        fail(QStringLiteral("Frame count mismatch: %1 images but %2 frame metadata entries")
                 .arg(frameData.size())
                 .arg(m_frames.size()));
        return false;
    }

    int failures = 0;
    for (int i = 0; i < m_frames.size(); ++i) {
        FrameData& frame = m_frames[i];
        // A size from the record is trusted as it is, and the data for that frame is not opened.
        if (sizeKnown(frame))
            continue;
        if (frameData.at(i).isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Empty frame data at index %1").arg(i));
            ++failures;
            continue;
        }
        // Only the header is read: the pixels stay in the frame's file.
        QByteArray bytes = frameData.at(i);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid()) {
            fail(QStringLiteral("Failed to read frame %1 dimensions from image data").arg(i + 1));
            ++failures;
            continue;
        }
        frame.size = size;
    }

    // Single bad frames are tolerated. Without even one valid frame there is nothing to show, and
    // the import fails.
    const bool anyUsable =
        std::any_of(m_frames.cbegin(), m_frames.cend(), [](const FrameData& frame) { return frame.isValid(); });
    if (!anyUsable) {
        fail(QStringLiteral("Failed to import any valid frames - all frame data was empty or corrupted"));
        return false;
    }

    if (m_imageProvider && m_currentFrameIndex >= 0 && m_currentFrameIndex < m_frames.size()
        && m_frames.at(m_currentFrameIndex).isValid()) {
        populateImageProvider();
    }

    if (failures == 0) {
        KLOG_INFO(kCategory, QStringLiteral("Successfully imported metadata for %1 frames (disk-backed)").arg(m_frames.size()));
    } else {
        // A partial import is reported through importError() as well, yet the method returns true,
        // so a listener must not take the signal alone for a failed import.
        const QString message = QStringLiteral("Import completed with issues: %1 of %2 frames failed to validate")
                                    .arg(failures)
                                    .arg(m_frames.size());
        KLOG_WARN(kCategory, message);
        emit importError(message);
    }

    emit screenshotChanged();
    emit currentFrameChanged();
    emit imageProviderUrlChanged();
    emit frameCountChanged();
    return true;
}

QList<QByteArray> CaptureModel::exportFrames(const QString& format, int quality) const
{
    if (m_frames.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No screenshot to export"));
        emit const_cast<CaptureModel*>(this)->exportError(QStringLiteral("No screenshot available to export"));
        return {};
    }

    const auto fail = [this](const QString& message) {
        KLOG_ERROR(kCategory, message);
        emit const_cast<CaptureModel*>(this)->exportError(message);
    };
    // One entry per frame, in frame order. A frame that cannot be loaded or encoded leaves an
    // empty array in its place, so the positions still match those of the frames.
    QList<QByteArray> exported;
    int failures = 0;
    for (int i = 0; i < m_frames.size(); ++i) {
        const QPixmap pixmap = loadFrame(i);
        if (pixmap.isNull()) {
            fail(QStringLiteral("Failed to load frame %1 from disk").arg(i + 1));
            exported.append(QByteArray());
            ++failures;
            continue;
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!pixmap.save(&buffer, format.toUtf8().constData(), quality)) {
            fail(QStringLiteral("Failed to export frame %1 as %2").arg(i + 1).arg(format));
            exported.append(QByteArray());
            ++failures;
            continue;
        }
        exported.append(bytes);
    }

    if (failures > 0) {
        const QString message = QStringLiteral("%1 of %2 frames failed to export").arg(failures).arg(m_frames.size());
        KLOG_WARN(kCategory, message);
        emit const_cast<CaptureModel*>(this)->exportError(message);
    }
    KLOG_INFO(kCategory, QStringLiteral("Exported %1 frames as %2 (quality %3)").arg(exported.size()).arg(format).arg(quality));
    return exported;
}

QString CaptureModel::frameId(int index) const
{
    return QStringLiteral("%1_%2").arg(m_captureId.toString(QUuid::WithoutBraces)).arg(index);
}

QString CaptureModel::imageProviderUrl() const
{
    // No URL while a large frame is being loaded. The number after the question mark changes with
    // the pixels, so that a view asks again although the id is the same.
    if (m_frames.isEmpty() || m_frameAwaited)
        return QString();
    return QStringLiteral("image://capture/%1?%2").arg(frameId(m_currentFrameIndex)).arg(m_imageVersion);
}

QString CaptureModel::blurImageProviderUrl() const
{
    if (m_frames.isEmpty() || m_frameAwaited)
        return QString();
    return QStringLiteral("image://capture/%1_blur?%2").arg(frameId(m_currentFrameIndex)).arg(m_imageVersion);
}

bool CaptureModel::hasMultipleFrames() const
{
    // While finalization is pending the duplicates may still be dropped, so ten captured frames
    // could turn out to be one.
    return m_frames.size() >= 2 && !m_finalization->pending();
}

int CaptureModel::mediaWidth() const
{
    // The greatest width of all frames. Together with mediaHeight() it can describe a size that no
    // single frame has: 800x200 and 300x900 give 800x900.
    int width = 0;
    for (const FrameData& frame : m_frames)
        width = std::max(width, frame.size.width());
    return width;
}

int CaptureModel::mediaHeight() const
{
    int height = 0;
    for (const FrameData& frame : m_frames)
        height = std::max(height, frame.size.height());
    return height;
}

bool CaptureModel::hasMouseData() const
{
    // The first frame speaks for the capture, and a position of 0,0 counts as no data; image files
    // are given exactly that position.
    return !m_frames.isEmpty() && m_frames.first().inputEvent.mousePosition != QPoint(0, 0);
}

void CaptureModel::setImageProvider(CaptureImageProvider* provider)
{
    if (provider == m_imageProvider)
        return;
    m_imageProvider = provider;
    m_freeze->setImageProvider(provider);
    if (!provider || m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size()
        || !m_frames.at(m_currentFrameIndex).isValid())
        return;
    // A provider that arrives after the frames gets the current one now, as no other event would
    // bring it there.
    populateImageProvider();
    emit imageProviderUrlChanged();
}

void CaptureModel::populateImageProvider()
{
    const QSize size = m_frames.at(m_currentFrameIndex).size;
    if (decodesInTheBackground(size)) {
        // No URL goes out before the frame is there: an image does not reload a URL it has already read.
        m_frameAwaited = true;
        // Makes a load that is already running obsolete. If one is pending, its handler starts the
        // next, so no second one is launched here.
        ++*m_frameLoadGeneration;
        if (!m_frameLoadPending)
            triggerAsyncLoad();
        KLOG_DEBUG(kCategory, QStringLiteral("Loading current frame %1 (%2x%3) in the background")
                                  .arg(m_currentFrameIndex)
                                  .arg(size.width())
                                  .arg(size.height()));
        return;
    }
    const QString id = frameId(m_currentFrameIndex);
    m_imageProvider->setScreenshot(loadFrameImage(m_currentFrameIndex), id);
    m_imageProviderId = id;
    KLOG_DEBUG(kCategory, QStringLiteral("Populated current frame %1 into the provider").arg(m_currentFrameIndex));
}

void CaptureModel::publishHeldFrame(const QString& id)
{
    // The frame shown before leaves the provider, unless it is the one being published.
    if (!m_imageProviderId.isEmpty() && m_imageProviderId != id)
        m_imageProvider->removeScreenshot(m_imageProviderId);
    m_imageProviderId = id;
    // The version goes up only if a URL had been held back: in that case the id may be the same as
    // before, while the picture behind it is new.
    if (std::exchange(m_frameAwaited, false))
        ++m_imageVersion;
    emit imageProviderUrlChanged();
}

void CaptureModel::setCurrentFrame(int frameIndex)
{
    if (frameIndex < 0 || frameIndex >= m_frames.size())
        return;
    // loadSelectionImage() prefers this image to the current frame's file, so it has to go before
    // another frame becomes current.
    m_confirmFrameCache = QImage();
    if (frameIndex == m_currentFrameIndex)
        return;

    m_currentFrameIndex = frameIndex;
    emit currentFrameChanged();
    if (m_imageProvider) {
        const QString id = frameId(frameIndex);
        if (m_imageProvider->hasScreenshot(id)) {
            publishHeldFrame(id);
            return;
        }
        // Stepping quickly through the frames keeps a single load going. The raised number marks
        // it as outdated, and its handler then loads whichever frame is current by that time,
        // skipping those in between.
        ++*m_frameLoadGeneration;
        if (!m_frameLoadPending)
            triggerAsyncLoad();
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Changed to frame %1 of %2").arg(frameIndex + 1).arg(m_frames.size()));
}

void CaptureModel::nextFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex + 1 < m_frames.size())
        setCurrentFrame(m_currentFrameIndex + 1);
}

void CaptureModel::previousFrame()
{
    if (!m_frames.isEmpty() && m_currentFrameIndex - 1 >= 0)
        setCurrentFrame(m_currentFrameIndex - 1);
}

void CaptureModel::triggerAsyncLoad()
{
    if (!m_imageProvider || m_frames.isEmpty())
        return;
    const QString id = frameId(m_currentFrameIndex);
    // The frame may have reached the provider by another way since the load was asked for; it is
    // then published without reading the file.
    if (m_imageProvider->hasScreenshot(id)) {
        publishHeldFrame(id);
        return;
    }

    // The job gets the file and size here, so it never reads the frame list the GUI thread may change.
    const int generation = m_frameLoadGeneration->load();
    const QString path = resolveFramePath(m_currentFrameIndex);
    const QSize size = m_frames.at(m_currentFrameIndex).size;
    m_frameLoadPending = true;

    auto* watcher = new QFutureWatcher<FrameLoad>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const FrameLoad load = watcher->result();
        watcher->deleteLater();
        m_frameLoadPending = false;
        if (load.stale) {
            triggerAsyncLoad();
            return;
        }
        // The picture is used only if no newer frame change has come in during the decode. An
        // outdated one is thrown away and the load repeated for the current frame. A null picture
        // that is up to date publishes nothing, as when the file is still being written.
        if (!load.image.isNull() && load.generation == m_frameLoadGeneration->load()) {
            if (load.fromFile)
                m_imageProvider->setFrameFile(load.id, load.path, load.size, load.image);
            else
                m_imageProvider->setScreenshot(load.image, load.id);
            publishHeldFrame(load.id);
        } else if (load.generation != m_frameLoadGeneration->load()) {
            triggerAsyncLoad();
        }
    });
    // The job captures the counter and not the model, so it can check for a newer frame change
    // from its own thread; the model's destructor raises the counter too, which ends loads that
    // have not begun to read.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(),
                                         [current = m_frameLoadGeneration, generation, path, size, id] {
        FrameLoad load;
        load.generation = generation;
        load.id = id;
        // A newer frame change makes this load pointless before it reads anything.
        if (current->load() != generation) {
            load.stale = true;
            return load;
        }
        if (path.isEmpty())
            return load;
        load.fromFile = decodesInTheBackground(size) && CaptureStorage::isFrameSizeAllowed(size);
        load.path = path;
        load.size = size;
        // A large frame is read at its first level, the provider taking the rest from the file; a
        // smaller one, or one whose size is not allowed, goes through readFrame().
        load.image = load.fromFile ? readFirstLevel(path, size) : CaptureStorage::readFrame(path, size);
        return load;
    }));
}

QImage CaptureModel::getCurrentFrameImage() const
{
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size() || !m_frames.at(m_currentFrameIndex).isValid())
        return QImage();
    return loadFrame(m_currentFrameIndex).toImage();
}

QSize CaptureModel::frameDecodeSize(const QSizeF& drawn) const
{
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size())
        return QSize(-1, -1);
    const QSize size = m_frames.at(m_currentFrameIndex).size;
    // -1x-1 tells the view to ask for no particular size, since a frame of this size is held whole
    // by the provider.
    if (!decodesInTheBackground(size))
        return QSize(-1, -1);
    // Fractions are rounded up and a side is at least 1: a view that draws 1200.2x0 asks for
    // 1201x1.
    return ReducedDecode::levelSize(size, QSize(qMax(1, qCeil(drawn.width())), qMax(1, qCeil(drawn.height()))));
}

QString CaptureModel::frameFileUrl(int frameIndex) const
{
    const QString path = resolveFramePath(frameIndex);
    return path.isEmpty() ? QString() : QUrl::fromLocalFile(path).toString();
}

void CaptureModel::clear()
{
    // Lets the next frame change start a load of its own instead of relying on the handler of one
    // begun before the clear.
    m_frameLoadPending = false;
    m_confirmFrameCache = QImage();
    const qsizetype count = m_frames.size();
    resetCaptureRecord();
    emit screenshotChanged();
    emit frameCountChanged();
    emit currentFrameChanged();
    KLOG_INFO(kCategory, QStringLiteral("Cleared %1 frames").arg(count));
}

void CaptureModel::onFramesCaptured(int count)
{
    KLOG_INFO(kCategory, QStringLiteral("Async capture completed with %1 frames").arg(count));
}

void CaptureModel::setUpFrameServices()
{
    // Signatures use at most a quarter of the machine so the editor stays responsive.
    m_signaturePool = new QThreadPool(this);
    // Eight hardware threads give two workers; below four the division yields 0, and std::max
    // keeps one.
    m_signaturePool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 4));

    // The palette fetches its input through these two callbacks when it needs it. An index of -1
    // says that there is no frame, and the second callback uses its index unchecked, so it must be
    // given one that exists.
    m_palette = new CapturePalette(
        [this] { return m_frames.isEmpty() ? -1 : m_currentFrameIndex; },
        [this](int frameIndex) {
            return CapturePalette::Source{resolveFramePath(frameIndex), getNativeSelectionMask(),
                                          m_frames.at(frameIndex).size};
        },
        this);
    connect(m_palette, &CapturePalette::paletteChanged, this, &CaptureModel::harmonizedPaletteChanged);
    connect(this, &CaptureModel::currentFrameChanged, m_palette, &CapturePalette::schedule);
    // A new screenshot can put other pixels under the same frame index, so what was computed is
    // invalidated first. A mere change of the current frame just schedules.
    connect(this, &CaptureModel::screenshotChanged, m_palette, [this] {
        m_palette->invalidate();
        m_palette->schedule();
    });

    m_snapGuideGenerator = new SnapGuideGenerator(this);
    connect(m_snapGuideGenerator, &SnapGuideGenerator::guidesGenerated, this, &CaptureModel::snapGuidesChanged);
}

QVariantList CaptureModel::harmonizedPalette() const
{
    return m_palette ? m_palette->palette() : QVariantList();
}

QVariantList CaptureModel::verticalSnapGuides() const
{
    if (!m_snapGuideGenerator || m_frames.isEmpty())
        return {};
    return toVariantList(m_snapGuideGenerator->verticalGuides(m_currentFrameIndex));
}

QVariantList CaptureModel::horizontalSnapGuides() const
{
    if (!m_snapGuideGenerator || m_frames.isEmpty())
        return {};
    return toVariantList(m_snapGuideGenerator->horizontalGuides(m_currentFrameIndex));
}

bool CaptureModel::hasSnapGuides() const
{
    return m_snapGuideGenerator && !m_frames.isEmpty() && m_snapGuideGenerator->hasGuides(m_currentFrameIndex);
}

void CaptureModel::regenerateSnapGuides()
{
    if (!m_snapGuideGenerator || m_frames.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Cannot regenerate snap guides: no screenshot or generator"));
        return;
    }
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size()) {
        KLOG_WARN(kCategory, QStringLiteral("Invalid frame index for snap guide generation"));
        return;
    }
    if (!m_frames.at(m_currentFrameIndex).isValid()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot generate snap guides from invalid frame"));
        return;
    }
    // The frame is loaded here on the calling thread, and the search for guides then runs
    // asynchronously. The index goes along so that the getters above can ask for the guides of the
    // current frame.
    m_snapGuideGenerator->generateFromImageAsync(loadFrame(m_currentFrameIndex).toImage(), m_currentFrameIndex);
}
