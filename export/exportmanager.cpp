/*
 * Renders a Quick item to an image and delivers it to a file, the clipboard, a pin, a drag or a
 * share menu. The item-based exports pass through contentToImage(), which takes the render from
 * the active document's cache or grabs the item directly, then calls back with the image; the
 * image-file entries skip that step. Results may arrive later, so callbacks guard windows, items
 * and this object with QPointer where they can go away meanwhile. Drag and share ask the same
 * cache for a file, and write one themselves when no document is active.
 */
#include "exportmanager.h"

#include "assetmanager.h"
#include "clipboardimagewriter.h"
#include "document.h"
#include "imageencoder.h"
#include "logger.h"
#include "noticetext.h"
#include "pinnedimagewidget.h"
#include "pngwriter.h"
#include "privatefolder.h"
#include "sharemanager.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSaveFile>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <memory>

namespace {

const QString kCategory = QStringLiteral("ExportManager");

QString number(double value)
{
    // The shortest text that reads back as the same double: 1.5 stays "1.5" and 2.0 becomes "2".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double devicePixelRatioOf(const QQuickItem* item)
{
    return item->window() ? item->window()->devicePixelRatio() : 1.0;
}

// The screen's logical resolution, the one the user's 100% zoom shows.
double baseDpiOf(const QQuickItem* item)
{
    QScreen* screen = item->window() ? item->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

QImage withDotsPerMeter(const QImage& image, int dotsPerMeter)
{
    // The stamp goes on a copy: QImage shares its pixels until one side is changed, so the image
    // held by the caller or the cache keeps its own resolution.
    QImage stamped = image;
    stamped.setDotsPerMeterX(dotsPerMeter);
    stamped.setDotsPerMeterY(dotsPerMeter);
    return stamped;
}

// Only the base name of a caller's file name, so it never points out of the folder it is written to.
QString shareFileName(const QString& fileName)
{
    // "../a/shot.png" gives "shot.png". A path ending in a slash gives an empty name, and ".."
    // comes back as it is, so both fall back to the default name.
    const QString name = QFileInfo(fileName).fileName();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? QStringLiteral("Screenshot.png")
                                                                                        : name;
}

// A folder of the user's runtime location that only the user can enter; empty when it cannot be made.
QString privateRuntimeFolder(const QString& name)
{
    const QString runtime = PrivateFolder::runtime();
    if (runtime.isEmpty())
        return QString();
    const QString path = runtime + QLatin1Char('/') + name;
    const QFileInfo folder(path);
    // The folder is made with owner-only permissions from the start, so there is no moment in
    // which others can enter it. mkdir() makes one level only, so the runtime folder has to exist.
    if (!folder.exists() && !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return QString();
    // Looked up afresh, because the first QFileInfo may hold what it found before the folder was
    // made. isDir() follows links, so a link to a folder needs its own test; otherwise the files
    // would land wherever it points.
    const QFileInfo made(path);
    if (!made.isDir() || made.isSymLink())
        return QString();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The caller's base name with "_" and the time inserted before its extension.
QString pinFileName(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const QString stamp = QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch());
    // "shot.png" at time 12345 becomes "shot_12345.png", and "shot" becomes "shot_12345". A dot in
    // first place does not count as the start of an extension, so ".png" becomes ".png_12345".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 1 ? name.left(dot) + stamp + name.mid(dot) : name + stamp;
}

enum class WriteResult { Written, OpenFailed, WriteFailed };

// Written beside the target and renamed over it.
WriteResult writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteResult::OpenFailed;
    // Until commit() the bytes lie in a temporary file, which QSaveFile discards when it is
    // destroyed uncommitted. A full disk or a short write therefore leaves an existing target
    // untouched.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return WriteResult::WriteFailed;
    return WriteResult::Written;
}

QString lowerSuffix(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

QByteArray encodeAs(const QImage& image, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    return writer.write(image) ? bytes : QByteArray();
}

QString writerLabel(const QString& format)
{
    const QString name = ImageEncoder::canonicalFormat(format);
    return name == QLatin1String("WEBP") ? QStringLiteral("WebP") : name;
}

}

ExportManager::ExportManager(QObject* parent)
    : ExportActivity(parent)
{
}

void ExportManager::setExportDPI(double exportDPI)
{
    // NaN needs the isfinite() test, since it would slip through the comparison with zero. Zero is
    // refused because the value scales the size of the render.
    if (!std::isfinite(exportDPI) || exportDPI <= 0) {
        KLOG_WARN(kCategory, QStringLiteral("Invalid export DPI %1").arg(exportDPI));
        return;
    }
    if (qFuzzyCompare(exportDPI, m_exportDPI))
        return;
    m_exportDPI = exportDPI;
    KLOG_INFO(kCategory, QStringLiteral("Export DPI changed to %1").arg(number(exportDPI)));
    emit exportDPIChanged();
}

ExportCache* ExportManager::activeCache() const
{
    Document* document = activeDocument();
    return document ? document->exportCache() : nullptr;
}

void ExportManager::contentToImage(QQuickItem* item, double scale, const QString& exportKind,
                                   const ImageCallback& callback)
{
    if (!item) {
        KLOG_ERROR(kCategory, QStringLiteral("exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to export"));
        return;
    }
    if (item->width() <= 0 || item->height() <= 0) {
        KLOG_ERROR(kCategory, QStringLiteral("exportableContent has invalid dimensions"));
        emit exportFailed(QStringLiteral("Invalid content dimensions"));
        return;
    }
    // The export DPI acts as a factor on the logical resolution. With a value of 2 on a screen of
    // ratio 1, the multiplier is 2 and an item of 800 by 600 at scale 1 renders as 1600 by 1200. A
    // pin takes a multiplier of 1, so its size does not depend on the setting.
    const double exportDpi = m_exportDPI;
    const double baseDpi = baseDpiOf(item);
    const bool pin = exportKind == QLatin1String("pin");
    const double dpiMultiplier = pin ? 1.0 : exportDpi / devicePixelRatioOf(item);
    KLOG_INFO(kCategory, QStringLiteral("Starting %1 export at %2x scale, DPI %3 (base %4), dpiMul %5, content %6x%7")
                             .arg(exportKind, number(scale), number(exportDpi), number(baseDpi), number(dpiMultiplier),
                                  number(item->width()), number(item->height())));

    const ExportCache::ImageKey key{scale, dpiMultiplier};
    // processEvents() below may delete the item, so from here on it is held by a pointer that
    // turns null.
    QPointer<QQuickItem> content(item);
    ExportCache* cache = activeCache();
    // An image already in the cache is delivered without raising the busy flag or sending
    // exportStarted(). The variable remembers which case this is, so that finish() lowers the flag
    // only for a call that raised it.
    const bool raisedBusy = !cache || !cache->hasValidImage(key);
    if (raisedBusy) {
        setExporting(true);
        emit exportStarted();
        // Lets the scene drop its editing decorations before the render; anything may close meanwhile.
        QCoreApplication::processEvents();
        if (!content) {
            KLOG_ERROR(kCategory, QStringLiteral("exportableContent is null"));
            setExporting(false);
            emit exportFailed(QStringLiteral("No content to export"));
            return;
        }
        // The events may have closed or switched the document, which leaves the earlier cache
        // pointer stale.
        cache = activeCache();
    }

    // Stamped at delivery, so a render kept for a pin serves a file export with the file's resolution.
    const int dotsPerMeter = pin ? 0 : int(std::lround(exportDpi * baseDpi / 0.0254));
    // Lowers the busy flag of a cached render whose document closes before the grab lands.
    struct Pending
    {
        bool open = true;
        QMetaObject::Connection closed;
    };
    // Shared by the delivery, the failure handler and the cache's destroyed() handler, because any
    // one of them may end the export. Whichever comes first marks it closed, so that the
    // destroyed() handler does not report an export that has ended.
    const auto pending = std::make_shared<Pending>();
    const QPointer<ExportManager> self(this);
    // Ends the export's bookkeeping and tells whether this object still exists; the callers must
    // stop on false, as their next step uses it.
    const auto finish = [self, pending, raisedBusy] {
        pending->open = false;
        QObject::disconnect(pending->closed);
        if (self && raisedBusy)
            self->setExporting(false);
        return bool(self);
    };
    // The image gets its resolution here: an export DPI of 2 and a logical 96 give 2 * 96 /
    // 0.0254, rounded to 7559 dots per metre. For a pin the value is 0 and the image passes
    // through unstamped.
    const auto deliver = [self, finish, dotsPerMeter, callback](const QImage& image) {
        if (!finish())
            return;
        if (image.isNull()) {
            emit self->exportFailed(QStringLiteral("Failed to capture canvas"));
            return;
        }
        callback(dotsPerMeter > 0 ? withDotsPerMeter(image, dotsPerMeter) : image);
    };
    if (!cache) {
        performGrab(content, scale, dpiMultiplier, deliver);
        return;
    }
    if (raisedBusy) {
        pending->closed = connect(cache, &QObject::destroyed, this, [this, pending] {
            if (!pending->open)
                return;
            pending->open = false;
            setExporting(false);
            emit exportFailed(QStringLiteral("No content to export"));
        });
    }
    cache->requestImage(content, key, deliver, [self, finish](const QString& message) {
        if (!finish())
            return;
        KLOG_ERROR(kCategory, QStringLiteral("Cache grab failed: %1").arg(message));
        emit self->exportFailed(message);
    });
}

// Failure goes through the same callback as success: a null image, which contentToImage() turns
// into exportFailed().
void ExportManager::performGrab(QQuickItem* item, double scale, double dpiMultiplier, const ImageCallback& callback)
{
    if (!item) {
        KLOG_ERROR(kCategory, QStringLiteral("performGrab: item is null"));
        callback(QImage());
        return;
    }
    // The grab gives exactly the target's pixels whatever the window's pixel ratio.
    const QSize target(int(item->width() * scale * dpiMultiplier), int(item->height() * scale * dpiMultiplier));
    KLOG_DEBUG(kCategory, QStringLiteral("performGrab: item %1x%2, scale %3, dpiMul %4, DPR %5 -> target %6x%7")
                              .arg(number(item->width()), number(item->height()), number(scale), number(dpiMultiplier),
                                   number(devicePixelRatioOf(item)))
                              .arg(target.width())
                              .arg(target.height()));
    const QSharedPointer<QQuickItemGrabResult> result = item->grabToImage(target);
    if (!result) {
        KLOG_ERROR(kCategory, QStringLiteral("grabToImage returned null result"));
        callback(QImage());
        return;
    }
    // The lambda holds the result so that it lives until ready() fires. As the connection belongs
    // to that same result, the two would keep each other alive; the single shot drops the
    // connection, and the held pointer with it, after the first signal.
    connect(
        result.data(), &QQuickItemGrabResult::ready, this, [result, callback] { callback(result->image()); },
        Qt::SingleShotConnection);
}

QByteArray ExportManager::encodeImage(const QImage& image, const QString& format, int quality) const
{
    if (image.isNull())
        return {};
    const QByteArray bytes = ImageEncoder::encode(image, format, quality);
    if (bytes.isEmpty())
        KLOG_ERROR(kCategory, QStringLiteral("Failed to save as %1").arg(writerLabel(format)));
    return bytes;
}

QStringList ExportManager::supportedFormats() const
{
    static const QStringList kept{QStringLiteral("BMP"),  QStringLiteral("TIFF"), QStringLiteral("JPEG"),
                                  QStringLiteral("PNG"),  QStringLiteral("WEBP"), QStringLiteral("HEIC")};
    QStringList formats;
    // Qt lists some formats under two names, such as "jpg" and "jpeg"; folding them first lets the
    // duplicate test leave one entry. Formats outside the fixed list are passed over.
    for (const QByteArray& written : QImageWriter::supportedImageFormats()) {
        QString name = QString::fromLatin1(written).toUpper();
        if (name == QLatin1String("JPG"))
            name = QStringLiteral("JPEG");
        else if (name == QLatin1String("TIF"))
            name = QStringLiteral("TIFF");
        if (kept.contains(name) && !formats.contains(name))
            formats.append(name);
    }
    // Each one found is moved to the front, so the last in the loop ends up first: PNG, then JPEG,
    // then the others in the order Qt gave them. A format Qt cannot write is not added.
    for (const QString& first : {QStringLiteral("JPEG"), QStringLiteral("PNG")}) {
        if (formats.removeOne(first))
            formats.prepend(first);
    }
    return formats;
}

void ExportManager::exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                 const QUrl& fileUrl)
{
    // A URL that is not a local file becomes an empty path, which the overload below refuses with
    // a failure signal.
    exportToFile(exportableContent, scale, format, fileUrl.isLocalFile() ? fileUrl.toLocalFile() : QString());
}

void ExportManager::exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                 const QString& filePath)
{
    if (filePath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Exporting to file: %1, format: %2").arg(filePath, format));
    contentToImage(exportableContent, scale, QStringLiteral("file"),
                   [this, format, filePath](const QImage& image) { writeImageFile(image, format, filePath); });
}

// Written beside the target and renamed over it, so a failed write leaves the old file as it was.
void ExportManager::writeImageFile(const QImage& image, const QString& format, const QString& filePath)
{
    // Encoding comes before the folder and the file are touched, so a format that cannot be
    // written leaves nothing behind on disk.
    const QByteArray bytes = encodeImage(image, format, -1);
    if (bytes.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to encode image"));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to encode image"));
        return;
    }
    // A first export on a fresh account may name a folder that does not exist yet.
    const QString folder = QFileInfo(filePath).absolutePath();
    // mkpath() also succeeds when the folder exists already. The log takes the quoted form of the
    // path, the signal the form made for display in a sentence.
    if (!QDir().mkpath(folder)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to create folder: %1").arg(Logger::quoted(folder)));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to create folder: %1").arg(NoticeText::name(folder)));
        return;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to open file: %1").arg(filePath));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to open file: %1").arg(file.errorString()));
        return;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to write file: %1").arg(filePath));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to write file: %1").arg(file.errorString()));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Image exported to %1").arg(filePath));
    // Lowered before the signal, so a slot that starts the next export does not have its busy flag
    // cleared by this one.
    setExporting(false);
    emit exportCompleted(filePath);
}

void ExportManager::copyToClipboard(QQuickItem* exportableContent, double scale)
{
    // The callback encodes and copies before it goes on, so the clipboard has been given the image
    // by the time exportCompleted() is sent. The word "clipboard" stands where a file export
    // passes its path.
    contentToImage(exportableContent, scale, QStringLiteral("clipboard"), [this](const QImage& image) {
        const bool copied = copyImageToClipboard(image);
        setExporting(false);
        if (!copied) {
            emit exportFailed(QStringLiteral("Failed to encode image"));
            return;
        }
        emit exportCompleted(QStringLiteral("clipboard"));
    });
}

void ExportManager::copyImageFile(const QString& filePath)
{
    if (filePath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("copyImageFile: filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    const QImage image = QImageReader(filePath).read();
    if (image.isNull()) {
        KLOG_ERROR(kCategory, QStringLiteral("copyImageFile: failed to load image: %1").arg(filePath));
        emit exportFailed(QStringLiteral("Failed to load image file"));
        return;
    }
    if (!copyImageToClipboard(image)) {
        emit exportFailed(QStringLiteral("Failed to encode image"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Image copied to clipboard from file: %1").arg(filePath));
    emit exportCompleted(QStringLiteral("clipboard"));
}

bool ExportManager::copyImageToClipboard(const QImage& image)
{
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboard: null image"));
        return false;
    }
    if (!ClipboardImageWriter::copyImage(image))
        return false;
    KLOG_INFO(kCategory, QStringLiteral("Image copied to clipboard"));
    return true;
}

quint64 ExportManager::copyImageToClipboardAsync(const QImage& image)
{
    // The writer numbers its background copies from 1, so 0 stands for no copy.
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboardAsync: null image"));
        return 0;
    }
    return ClipboardImageWriter::copyImageAsync(image);
}

void ExportManager::pointClipboardAtSavedFile(quint64 copy, const QString& filePath)
{
    ClipboardImageWriter::pointAtSavedFile(copy, filePath);
}

double ExportManager::dpiMultiplierOf(const QQuickItem* item) const
{
    // Must stay equal to the multiplier contentToImage() computes for every kind but a pin. Drag,
    // share and prewarming address the cache with it, and with another value they would ask for an
    // image other than the one rendered. Without an item the pixel ratio counts as 1.
    return m_exportDPI / (item ? devicePixelRatioOf(item) : 1.0);
}

QString ExportManager::shareFolderPath()
{
    return privateRuntimeFolder(QStringLiteral("kestrelio-share"));
}

QString ExportManager::pinTempDirPath()
{
    // Only names the folder, without making it: the sweep has no use for a new empty folder, and
    // savePin() uses the name in its error message when the folder could not be made.
    const QString runtime = PrivateFolder::runtime();
    return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/kestrelio-pins");
}

void ExportManager::sweepStalePinTempFiles()
{
    const QString folder = pinTempDirPath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return;
    int removed = 0;
    const QDir dir(folder);
    // Age is not checked and the folder is the one new pins go to, so the sweep belongs before
    // this run's first pin. Subfolders and links are left alone.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (!entry.isSymLink() && QFile::remove(entry.filePath()))
            ++removed;
    }
    if (removed > 0)
        KLOG_DEBUG(kCategory, QStringLiteral("Removed %1 stale pin temp file(s)").arg(removed));
}

void ExportManager::pinToScreen(QQuickItem* exportableContent, double scale, const QString& fileName,
                                QJSValue callback)
{
    // The script callback takes four arguments: success, path, width and height. On failure the
    // path is empty and both sizes are 0.
    if (!exportableContent) {
        KLOG_ERROR(kCategory, QStringLiteral("pinToScreen: exportableContent is null"));
        setExporting(false);
        emit exportFailed(QStringLiteral("No content to pin"));
        if (callback.isCallable())
            callback.call({false, QString(), 0, 0});
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Starting pin to screen at %1x scale").arg(number(scale)));
    contentToImage(exportableContent, scale, QStringLiteral("pin"),
                   [this, fileName, callback](const QImage& image) { savePin(image, fileName, callback); });
}

void ExportManager::savePin(const QImage& rendered, const QString& fileName, const QJSValue& callback)
{
    constexpr int kPinLimit = 4096;
    QImage image = rendered;
    // The larger side is brought down to 4096 with the aspect ratio kept: 8192 by 2048 becomes
    // 4096 by 1024. Smaller images are not enlarged. The script is told the size after this step,
    // which is that of the file.
    if (image.width() > kPinLimit || image.height() > kPinLimit) {
        image = image.scaled(kPinLimit, kPinLimit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        KLOG_DEBUG(kCategory, QStringLiteral("Pin image capped to %1x%2").arg(image.width()).arg(image.height()));
    }
    const QString folder = privateRuntimeFolder(QStringLiteral("kestrelio-pins"));
    // When the folder could not be made, the path serves the error message alone; the test below
    // stops before anything is saved to it. The time in the file name keeps pins of one name apart
    // unless they fall in the same millisecond.
    const QString path = (folder.isEmpty() ? pinTempDirPath() : folder) + QLatin1Char('/') + pinFileName(fileName);
    QJSValue call = callback;
    if (folder.isEmpty() || !image.save(path, "PNG")) {
        KLOG_ERROR(kCategory, QStringLiteral("pinToScreen: failed to save temp file: %1").arg(Logger::quoted(path)));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to save pin file: %1").arg(path));
        if (call.isCallable())
            call.call({false, QString(), 0, 0});
        return;
    }
    KLOG_INFO(kCategory,
              QStringLiteral("Pin temp file created: %1 (%2x%3)").arg(path).arg(image.width()).arg(image.height()));
    setExporting(false);
    emit exportCompleted(QStringLiteral("pin"));
    if (call.isCallable())
        call.call({true, path, image.width(), image.height()});
}

void ExportManager::showPinnedWidget(const QString& imagePath, int width, int height, const QRect& avoided)
{
    KLOG_INFO(kCategory, QStringLiteral("Showing pinned widget: %1x%2").arg(width).arg(height));
    // One pin is shown at a time: the earlier one is asked to close before its successor is built,
    // and is not brought back if the new overlay fails to load.
    if (m_pinnedWidget)
        m_pinnedWidget->close();
    auto* widget = new PinnedImageWidget(imagePath, width, height);
    if (!widget->isOverlayLoaded()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to show pinned widget - QML overlay did not load"));
        widget->deleteLater();
        return;
    }
    m_pinnedWidget = widget;
    if (avoided.isValid())
        widget->moveBeside(avoided);
    widget->show();
}

void ExportManager::dragToExternal(QQuickItem* exportableContent, double scale, const QString& fileName)
{
    if (!exportableContent) {
        KLOG_ERROR(kCategory, QStringLiteral("dragToExternal: exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to drag"));
        return;
    }
    const QPointer<QQuickWindow> window(exportableContent->window());
    const QPointer<QQuickItem> content(exportableContent);
    // Taken before the render starts, so that it still names this render if the export DPI changes
    // while the grab is running.
    const ExportCache::ImageKey key{scale, dpiMultiplierOf(exportableContent)};
    const QString name = shareFileName(fileName);
    contentToImage(exportableContent, scale, QStringLiteral("drag"), [this, window, content, key, name](const QImage& image) {
        KLOG_INFO(kCategory, QStringLiteral("Starting drag operation with image %1x%2").arg(image.width()).arg(image.height()));
        const QPointer<ExportManager> self(this);
        if (ExportCache* cache = activeCache()) {
            // The image has been rendered, but a drop on a file manager needs a file; the cache is
            // asked for one under the same key. The handlers test self first, as the answer may
            // come after this object is gone.
            cache->requestFilePath(
                content, key, QStringLiteral("PNG"), -1, name,
                [self, window, image](const QString& path, const QImage&) {
                    if (self)
                        self->startDragWithFile(window, image, path);
                },
                [self](const QString& message) {
                    if (!self)
                        return;
                    KLOG_ERROR(kCategory, QStringLiteral("Drag file path failed: %1").arg(message));
                    self->setExporting(false);
                    emit self->exportFailed(message);
                });
            return;
        }
        const QString folder = shareFolderPath();
        // No folder or a failed write does not end the export here: with an empty path the drag
        // goes on and offers the PNG data without a file URL.
        QString path = folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
        if (path.isEmpty() || writeWhole(path, PngWriter::encode(image)) != WriteResult::Written) {
            KLOG_WARN(kCategory, QStringLiteral("Drag file could not be written; dragging the image data alone"));
            path.clear();
        } else {
            KLOG_DEBUG(kCategory, QStringLiteral("Created temp file for drag (fallback): %1").arg(Logger::quoted(path)));
        }
        startDragWithFile(window, image, path);
    });
}

void ExportManager::startDragWithFile(const QPointer<QQuickWindow>& window, const QImage& image, const QString& filePath)
{
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("dragToExternal: window is null, cannot start native drag"));
        emit exportFailed(QStringLiteral("No window for drag"));
        return;
    }
    // Hidden until the drag ends. The completion is what brings the window back, so each way out
    // of the native drag has to call it; a path that skips it would leave the window hidden.
    window->hide();
    const QPointer<ExportManager> self(this);
    startNativeDragFromView(window, image, filePath, [self, window](bool success) {
        if (window) {
            window->show();
            window->raise();
            window->requestActivate();
        }
        if (self)
            emit self->dragCompleted(success);
    });
}

void ExportManager::dragImageFile(const QString& filePath, QWindow* sourceWindow)
{
    if (filePath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("dragImageFile: filePath is empty"));
        emit exportFailed(QStringLiteral("No file path specified"));
        return;
    }
    const QImage image = QImageReader(filePath).read();
    if (image.isNull()) {
        KLOG_ERROR(kCategory, QStringLiteral("dragImageFile: failed to load image: %1").arg(filePath));
        emit exportFailed(QStringLiteral("Failed to load image file"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Starting drag operation from file: %1").arg(filePath));
    // The given file itself is dragged, with no copy made, and the window is not hidden. The
    // focused window stands in when the caller names none.
    QWindow* window = sourceWindow ? sourceWindow : QGuiApplication::focusWindow();
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("dragImageFile: no focused window for native drag"));
        emit exportFailed(QStringLiteral("No window for drag"));
        return;
    }
    const QPointer<ExportManager> self(this);
    startNativeDragFromView(window, image, filePath, [self](bool success) {
        if (self)
            emit self->dragCompleted(success);
    });
}

QImage ExportManager::dragThumbnail(const QImage& image)
{
    // The longer side becomes 128 pixels: 1920 by 1080 gives 128 by 72, and 600 by 1200 gives 64
    // by 128. A square goes by height, and an image smaller than that is enlarged.
    return image.width() > image.height() ? image.scaledToWidth(128, Qt::SmoothTransformation)
                                          : image.scaledToHeight(128, Qt::SmoothTransformation);
}

void ExportManager::startNativeDragFromView(QWindow* window, const QImage& image, const QString& filePath,
                                            const DragCompletion& completion)
{
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("startNativeDragFromView: view is null"));
        if (completion)
            completion(false);
        return;
    }
    // The drag runs its own event loop; it starts once the press that asked for it has been handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window = QPointer<QWindow>(window), image, filePath, completion] {
            runNativeDrag(window, image, filePath, completion);
        },
        Qt::QueuedConnection);
}

void ExportManager::runNativeDrag(const QPointer<QWindow>& window, const QImage& image, const QString& filePath,
                                  const DragCompletion& completion)
{
    // Queued so that the caller's code runs after this function has returned, with the window flag
    // restored and the drag's own event loop ended.
    const auto complete = [completion](bool dropped) {
        if (completion)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [completion, dropped] { completion(dropped); },
                                      Qt::QueuedConnection);
    };
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("Native drag failed to start: %1").arg(QStringLiteral("window closed")));
        complete(false);
        return;
    }
    const QByteArray png = PngWriter::encode(image);
    auto* data = new QMimeData;
    // The PNG data is offered with or without a file, so targets that take image data can accept
    // the drop either way. The URL list is added only when there is a path.
    data->setData(QStringLiteral("image/png"), png);
    if (!filePath.isEmpty())
        data->setUrls({QUrl::fromLocalFile(filePath)});
    const QImage thumbnail = dragThumbnail(image);
    // Deleted by Qt once the drag is over; not a child of the window, which may go during the drag.
    auto* drag = new QDrag(QCoreApplication::instance());
    // QDrag takes ownership of the data, so it is not deleted here. The hot spot puts the pointer
    // at the middle of the thumbnail: 128 by 72 gives the point 64, 36.
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(thumbnail));
    drag->setHotSpot(QPoint(thumbnail.width() / 2, thumbnail.height() / 2));

    // While the flag is set, mouse input passes through the source window to what lies below, so a
    // drop can reach a target under it. The earlier value is kept because a window that had the
    // flag already must not lose it.
    const bool priorTransparent = window->flags().testFlag(Qt::WindowTransparentForInput);
    window->setFlag(Qt::WindowTransparentForInput, true);
    KLOG_INFO(kCategory, QStringLiteral("Starting native drag: %1 bytes PNG, thumb %2x%3")
                             .arg(png.size())
                             .arg(thumbnail.width())
                             .arg(thumbnail.height()));
    // Blocks in a nested event loop until the drop or the cancel. IgnoreAction means that no
    // target took the data, which is reported as not dropped.
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    // Windows may have gone while the drag ran.
    if (window)
        window->setFlag(Qt::WindowTransparentForInput, priorTransparent);
    const bool dropped = action != Qt::IgnoreAction;
    KLOG_INFO(kCategory, QStringLiteral("Native drag ended: %1 (operation: %2)")
                             .arg(dropped ? QStringLiteral("dropped") : QStringLiteral("cancelled"))
                             .arg(int(action)));
    complete(dropped);
}

void ExportManager::shareImage(QQuickItem* exportableContent, double scale, const QString& format, QWindow* window,
                               const QPoint& anchorPoint, const QString& fileName)
{
    if (!exportableContent) {
        KLOG_ERROR(kCategory, QStringLiteral("shareImage: exportableContent is null"));
        emit exportFailed(QStringLiteral("No content to share"));
        return;
    }
    if (!window) {
        KLOG_ERROR(kCategory, QStringLiteral("shareImage: window is null"));
        emit exportFailed(QStringLiteral("No window for share panel"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Starting share at %1x scale, format: %2").arg(number(scale), format));
    // Window and item are held weakly, because both may be gone when the render or the file
    // arrives. The name is cut to its base below, and the cached and the direct way both use that
    // result.
    const QPointer<QWindow> guarded(window);
    const QPointer<QQuickItem> content(exportableContent);
    const ExportCache::ImageKey key{scale, dpiMultiplierOf(exportableContent)};
    const QString name = shareFileName(fileName);
    contentToImage(exportableContent, scale, QStringLiteral("share"),
                   [this, guarded, content, key, format, name, anchorPoint](const QImage& image) {
                       ExportCache* cache = activeCache();
                       if (!cache) {
                           writeShareFile(image, format, name, guarded, anchorPoint);
                           return;
                       }
                       const QPointer<ExportManager> self(this);
                       cache->requestFilePath(
                           content, key, format, -1, name,
                           [self, guarded, anchorPoint](const QString& path, const QImage& cached) {
                               if (!self)
                                   return;
                               self->setExporting(false);
                               self->handOffShare(path, cached.size(), guarded, anchorPoint);
                           },
                           [self](const QString& message) {
                               if (!self)
                                   return;
                               KLOG_ERROR(kCategory, QStringLiteral("Share file path failed: %1").arg(message));
                               self->setExporting(false);
                               emit self->exportFailed(message);
                           });
                   });
}

void ExportManager::writeShareFile(const QImage& image, const QString& format, const QString& fileName,
                                   const QPointer<QWindow>& window, const QPoint& anchorPoint)
{
    const QByteArray bytes = encodeImage(image, format, -1);
    if (bytes.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("shareImage: failed to encode image"));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to encode image for sharing"));
        return;
    }
    const QString folder = shareFolderPath();
    const QString path = folder + QLatin1Char('/') + fileName;
    // An empty folder would make the path start at the root, so writeWhole() is not called then
    // and the case is reported as a file that could not be opened.
    const WriteResult result = folder.isEmpty() ? WriteResult::OpenFailed : writeWhole(path, bytes);
    if (result == WriteResult::OpenFailed) {
        KLOG_ERROR(kCategory, QStringLiteral("shareImage: failed to open temp file: %1").arg(Logger::quoted(path)));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to create temp file for sharing"));
        return;
    }
    if (result == WriteResult::WriteFailed) {
        KLOG_ERROR(kCategory, QStringLiteral("shareImage: failed to write temp file"));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to write temp file for sharing"));
        return;
    }
    setExporting(false);
    handOffShare(path, image.size(), window, anchorPoint);
}

void ExportManager::handOffShare(const QString& path, const QSize& size, const QPointer<QWindow>& window,
                                 const QPoint& anchorPoint)
{
    KLOG_INFO(kCategory, QStringLiteral("Share file ready: %1 (%2x%3)").arg(Logger::quoted(path)).arg(size.width()).arg(size.height()));
    // Both ways to a share file end here, with the busy flag lowered beforehand. A window that
    // closed meanwhile is reported as a failure, since the share panel is opened on it.
    if (!window) {
        KLOG_WARN(kCategory, QStringLiteral("Window was destroyed before share panel could be shown"));
        emit exportFailed(QStringLiteral("Window closed before share could complete"));
        return;
    }
    // A menu still open for an earlier share no longer reports.
    if (m_share)
        m_share->deleteLater();
    auto* share = new ShareManager(this);
    m_share = share;
    // Any of the three outcomes ends the menu's life. deleteLater() only schedules the deletion,
    // so the object is still whole while its signal is being delivered. Its parent is this
    // manager, which deletes one that reports no outcome.
    connect(share, &ShareManager::shareCompleted, share, &QObject::deleteLater, Qt::DirectConnection);
    connect(share, &ShareManager::shareFailed, share, &QObject::deleteLater, Qt::DirectConnection);
    connect(share, &ShareManager::shareCancelled, share, &QObject::deleteLater, Qt::DirectConnection);
    connect(share, &ShareManager::panelRequested, this, &ExportManager::sharePanelRequested);
    share->showSharePanel(path, window, anchorPoint);
}

void ExportManager::chooseShareEntry(int index)
{
    if (m_share)
        m_share->choose(index);
}

void ExportManager::closeSharePanel()
{
    if (m_share)
        m_share->cancel();
}

void ExportManager::saveImageFileAs(const QString& srcPath, const QUrl& destUrl)
{
    if (srcPath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("saveImageFileAs: srcPath is empty"));
        emit exportFailed(QStringLiteral("No source file"));
        return;
    }
    const QFileInfo source(srcPath);
    if (!source.exists()) {
        KLOG_ERROR(kCategory, QStringLiteral("saveImageFileAs: source not found: %1").arg(srcPath));
        emit exportFailed(QStringLiteral("Source file not found"));
        return;
    }
    const QString destPath = destUrl.isLocalFile() ? destUrl.toLocalFile() : QString();
    if (destPath.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("saveImageFileAs: destUrl has no local path"));
        emit exportFailed(QStringLiteral("Invalid destination"));
        return;
    }
    // The canonical path is empty for a file that does not exist, so a new target is not taken for
    // the source. If links or dots lead back to the source, its content is in place already and
    // success is reported without a write.
    const QString canonicalDest = QFileInfo(destPath).canonicalFilePath();
    if (!canonicalDest.isEmpty() && canonicalDest == source.canonicalFilePath()) {
        KLOG_INFO(kCategory, QStringLiteral("Image saved to: %1").arg(destPath));
        emit exportCompleted(destPath);
        return;
    }
    const QString sourceSuffix = lowerSuffix(srcPath);
    const QString destSuffix = lowerSuffix(destPath);
    QByteArray bytes;
    // Equal suffixes copy the bytes as they are, so quality and metadata survive. The comparison
    // ignores case but not spelling: "PNG" to "png" is copied, while "jpg" to "jpeg" is decoded
    // and encoded anew.
    if (!sourceSuffix.isEmpty() && sourceSuffix == destSuffix) {
        QFile file(srcPath);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    } else {
        const QImage image = QImageReader(srcPath).read();
        if (image.isNull()) {
            KLOG_ERROR(kCategory, QStringLiteral("saveImageFileAs: failed to load: %1").arg(srcPath));
            emit exportFailed(QStringLiteral("Failed to read source image"));
            return;
        }
        bytes = encodeAs(image, destSuffix.toLatin1());
    }
    if (bytes.isEmpty() || writeWhole(destPath, bytes) != WriteResult::Written) {
        KLOG_ERROR(kCategory, QStringLiteral("saveImageFileAs: failed %1 \u2192 %2").arg(srcPath, destPath));
        emit exportFailed(QStringLiteral("Failed to write file"));
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Image saved to: %1").arg(destPath));
    emit exportCompleted(destPath);
}

void ExportManager::prewarmCache(QQuickItem* exportableContent, Document* shown)
{
    ExportCache* cache = activeCache();
    if (!cache) {
        KLOG_DEBUG(kCategory, QStringLiteral("prewarmCache: no active document, skipping"));
        return;
    }
    // A cache implies an active document, so a null argument is turned away here as well and the
    // code below can use it without a test.
    if (shown != activeDocument()) {
        KLOG_DEBUG(kCategory, QStringLiteral("prewarmCache: the content shows another document, skipping"));
        return;
    }
    if (!exportableContent) {
        KLOG_DEBUG(kCategory, QStringLiteral("prewarmCache: no content item, skipping"));
        return;
    }
    // The view draws the document's images reduced: only an export's own render loads them whole.
    if (shown->assetManager() && shown->assetManager()->hasAssets()) {
        KLOG_DEBUG(kCategory, QStringLiteral("prewarmCache: the document holds images, skipping"));
        return;
    }
    // The multiplier is the one a file, clipboard, drag or share export uses, so the image made
    // ahead is made for them; a pin's multiplier is 1 and may differ.
    const double multiplier = dpiMultiplierOf(exportableContent);
    KLOG_DEBUG(kCategory, QStringLiteral("prewarmCache: dpiMul=%1").arg(number(multiplier)));
    cache->prewarm(exportableContent, multiplier);
}
