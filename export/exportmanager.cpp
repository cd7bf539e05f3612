#include "exportmanager.h"

#include "clipboardimagewriter.h"
#include "document.h"
#include "imageencoder.h"
#include "logger.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSaveFile>
#include <QScreen>

#include <cmath>
#include <memory>

namespace {

const QString kCategory = QStringLiteral("ExportManager");

QString number(double value)
{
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
    QImage stamped = image;
    stamped.setDotsPerMeterX(dotsPerMeter);
    stamped.setDotsPerMeterY(dotsPerMeter);
    return stamped;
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
    const double exportDpi = m_exportDPI;
    const double baseDpi = baseDpiOf(item);
    const bool pin = exportKind == QLatin1String("pin");
    const double dpiMultiplier = pin ? 1.0 : exportDpi / devicePixelRatioOf(item);
    KLOG_INFO(kCategory, QStringLiteral("Starting %1 export at %2x scale, DPI %3 (base %4), dpiMul %5, content %6x%7")
                             .arg(exportKind, number(scale), number(exportDpi), number(baseDpi), number(dpiMultiplier),
                                  number(item->width()), number(item->height())));

    const ExportCache::ImageKey key{scale, dpiMultiplier};
    QPointer<QQuickItem> content(item);
    ExportCache* cache = activeCache();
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
    const auto pending = std::make_shared<Pending>();
    const QPointer<ExportManager> self(this);
    const auto finish = [self, pending, raisedBusy] {
        pending->open = false;
        QObject::disconnect(pending->closed);
        if (self && raisedBusy)
            self->setExporting(false);
        return bool(self);
    };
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
    for (const QByteArray& written : QImageWriter::supportedImageFormats()) {
        QString name = QString::fromLatin1(written).toUpper();
        if (name == QLatin1String("JPG"))
            name = QStringLiteral("JPEG");
        else if (name == QLatin1String("TIF"))
            name = QStringLiteral("TIFF");
        if (kept.contains(name) && !formats.contains(name))
            formats.append(name);
    }
    for (const QString& first : {QStringLiteral("JPEG"), QStringLiteral("PNG")}) {
        if (formats.removeOne(first))
            formats.prepend(first);
    }
    return formats;
}

void ExportManager::exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                 const QUrl& fileUrl)
{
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
    const QByteArray bytes = encodeImage(image, format, -1);
    if (bytes.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to encode image"));
        setExporting(false);
        emit exportFailed(QStringLiteral("Failed to encode image"));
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
    setExporting(false);
    emit exportCompleted(filePath);
}

void ExportManager::copyToClipboard(QQuickItem* exportableContent, double scale)
{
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

void ExportManager::copyImageToClipboardAsync(const QImage& image)
{
    if (image.isNull()) {
        KLOG_WARN(kCategory, QStringLiteral("copyImageToClipboardAsync: null image"));
        return;
    }
    ClipboardImageWriter::copyImageAsync(image);
}
