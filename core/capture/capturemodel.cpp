#include "capturemodel.h"

#include "capturestorage.h"
#include "cborserializationutils.h"
#include "logger.h"

#include <QCborArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>


namespace {

const QString kCategory = QStringLiteral("CaptureModel");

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
    return map;
}

FrameData frameFromCbor(const QCborMap& map, int position)
{
    const auto integer = [&map](const char* key, qint64 fallback) {
        return CborSerializationUtils::readInteger(map.value(QLatin1String(key)), fallback);
    };
    FrameData frame;
    frame.diskIndex = int(integer("diskIndex", position));
    frame.timestamp = integer("timestamp", 0);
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
    return frame;
}

// A stored name must stay inside the frames folder: no folder part, no backslash, no control
// character, a frame suffix.
bool isBareFrameFileName(const QString& name)
{
    const bool hasControl =
        std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    return !hasControl && QFileInfo(name).fileName() == name && !name.contains(QLatin1Char('\\'))
        && (name.endsWith(QLatin1String(".webp")) || name.endsWith(QLatin1String(".png")));
}

double readRatio(const QCborValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isInteger())
        return double(value.toInteger());
    return 1.0;
}

QString firstExisting(const QStringList& candidates)
{
    for (const QString& path : candidates) {
        if (QFile::exists(path))
            return path;
    }
    return QString();
}

}

QString CaptureModel::expectedFramePath(const FrameData& frame, const QString& folder)
{
    if (frame.pendingWrite.isCanceled()) {
        const QString name = frame.storageFileName.isEmpty() ? QStringLiteral("%1.png").arg(frame.diskIndex)
                                                             : frame.storageFileName;
        return folder + QLatin1Char('/') + name;
    }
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
    map.insert(QStringLiteral("capturedScreenGeometry"), CborSerializationUtils::serializeRect(m_capturedScreenGeometry));
    map.insert(QStringLiteral("frameCount"), m_frames.size());
    map.insert(QStringLiteral("version"), anyStored ? 2 : 1);
    KLOG_INFO(kCategory, QStringLiteral("Serialized screenshot"));
    return map;
}

bool CaptureModel::fromCbor(const QCborMap& map)
{
    const qint64 version = CborSerializationUtils::readInteger(map.value(QStringLiteral("version")), 1);
    if (version >= 3) {
        const QString message =
            QStringLiteral("Loading newer capture format version %1, some features may not be supported").arg(version);
        KLOG_WARN(kCategory, message);
        emit versionWarning(message);
    }

    resetCaptureRecord();
    if (!map.contains(QStringLiteral("id"))) {
        KLOG_WARN(kCategory, QStringLiteral("No screenshot data in CBOR"));
        return false;
    }

    const QString id = CborSerializationUtils::readText(map.value(QStringLiteral("id")));
    m_captureId = id.isEmpty() ? QUuid::createUuid() : QUuid::fromString(id);
    m_currentFrameIndex = int(CborSerializationUtils::readInteger(map.value(QStringLiteral("currentFrameIndex")), 0));
    m_timestamp = CborSerializationUtils::readInteger(map.value(QStringLiteral("timestamp")), 0);
    m_capturedScreenIndex = int(CborSerializationUtils::readInteger(map.value(QStringLiteral("capturedScreenIndex")), 0));

    if (map.contains(QStringLiteral("frameData")) && !readFrameList(map.value(QStringLiteral("frameData"))))
        return false;

    m_selectionMask = CborSerializationUtils::deserializeRect(map.value(QStringLiteral("selectionMask")).toMap());
    emit selectionMaskChanged();
    m_currentSelection = CborSerializationUtils::deserializeRect(map.value(QStringLiteral("currentSelection")).toMap());
    m_devicePixelRatio = readRatio(map.value(QStringLiteral("devicePixelRatio")));
    m_capturedScreenGeometry =
        CborSerializationUtils::deserializeRect(map.value(QStringLiteral("capturedScreenGeometry")).toMap());
    KLOG_INFO(kCategory, QStringLiteral("Loaded screenshot metadata"));
    return true;
}

bool CaptureModel::readFrameList(const QCborValue& frameData)
{
    const QCborArray array = frameData.toArray();
    for (qsizetype position = 0; position < array.size(); ++position) {
        FrameData frame = frameFromCbor(array.at(position).toMap(), int(position));
        if (!frame.storageFileName.isEmpty() && !isBareFrameFileName(frame.storageFileName)) {
            emit importError(QStringLiteral("Invalid capture frame filename"));
            return false;
        }
        m_frames.append(frame);
    }
    KLOG_INFO(kCategory, QStringLiteral("Loaded metadata for %1 frames").arg(m_frames.size()));
    return true;
}

void CaptureModel::resetCaptureRecord()
{
    m_captureId = QUuid();
    m_frames.clear();
    m_currentFrameIndex = 0;
    m_selectionMask = QRect();
    m_devicePixelRatio = 0.0;
    m_currentSelection = QRect();
    m_timestamp = 0;
    m_capturedScreenIndex = 0;
    m_capturedScreenGeometry = QRect();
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

QString CaptureModel::ensureTempFramesDir() const
{
    if (!m_tempFramesDir) {
        const QString pattern = CaptureStorage::frameFolderTemplate();
        m_tempFramesDir = pattern.isEmpty() ? std::make_shared<QTemporaryDir>() : std::make_shared<QTemporaryDir>(pattern);
        if (!m_tempFramesDir->isValid()) {
            KLOG_ERROR(kCategory, QStringLiteral("Failed to create temp frames directory"));
            return QString();
        }
        m_tempFramesDir->setAutoRemove(true);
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
    if (!frame.pendingWrite.isCanceled())
        return expectedFramePath(frame, folder);
    if (!frame.storageFileName.isEmpty())
        return firstExisting({folder + QLatin1Char('/') + frame.storageFileName});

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
    return frame.storedSize.isValid() && !frame.storedSize.isEmpty() ? frame.storedSize : frame.size;
}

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
    const QImage source = m_confirmImage.isNull() ? loadFrameImage(m_frames.isEmpty() ? 0 : m_currentFrameIndex)
                                                  : m_confirmImage;
    const QRect selection = getNativeSelectionMask();
    if (!source.isNull() && selection.isValid())
        return source.copy(selection);
    return source;
}

void CaptureModel::queueDeferredFrameWrite(const QImage& image, int diskIndex)
{
    const QString folder = ensureTempFramesDir();
    QFuture<CaptureStorage::Result> write;
    if (folder.isEmpty()) {
        // Without a frames folder there is nowhere inside it to write; never fall back to another place.
        CaptureStorage::Result failed;
        failed.error = QStringLiteral("Cannot store capture frame %1: no frames folder").arg(diskIndex);
        write = QtFuture::makeReadyFuture(failed);
    } else {
        // Before any screen is known there is no logical size to scale to; an empty one would erase the frame.
        const QSize targetSize = m_captureScreenGeometry.isEmpty() ? QSize(-1, -1) : m_captureScreenGeometry.size();
        write = CaptureStorage::writeFrame(image, folder + QLatin1Char('/') + QString::number(diskIndex), targetSize,
                                           m_storageOptions, m_backgroundTail);
    }
    m_deferredWrites.insert(diskIndex, write);
    m_backgroundTail = write.then(QtFuture::Launch::Sync, [folderHandle = m_tempFramesDir](const CaptureStorage::Result&) {});
    for (FrameData& frame : m_frames) {
        if (frame.diskIndex == diskIndex)
            frame.pendingWrite = write;
    }
}
