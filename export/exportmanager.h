#pragma once

#include "exportactivity.h"
#include "exportcache.h"

#include <QByteArray>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>


// The editor's export service: renders the exportable content at a scale and resolution, through the
// active document's render cache when there is one, and writes it to a file or the clipboard.
class ExportManager : public ExportActivity
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double exportDPI READ exportDPI WRITE setExportDPI NOTIFY exportDPIChanged)

public:
    using ImageCallback = std::function<void(const QImage&)>;

    explicit ExportManager(QObject* parent = nullptr);

    double exportDPI() const { return m_exportDPI; }
    void setExportDPI(double exportDPI);

    Q_INVOKABLE void copyToClipboard(QQuickItem* exportableContent, double scale);
    Q_INVOKABLE void exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                  const QString& filePath);
    Q_INVOKABLE void exportToFile(QQuickItem* exportableContent, double scale, const QString& format,
                                  const QUrl& fileUrl);
    Q_INVOKABLE QStringList supportedFormats() const;
    Q_INVOKABLE void copyImageFile(const QString& filePath);

    // False when the image is null or its PNG encode failed; the clipboard is then untouched.
    static bool copyImageToClipboard(const QImage& image);
    static void copyImageToClipboardAsync(const QImage& image);

    // The export kind ("file", "clipboard", "drag", "share" or "pin") picks the resolution and the stamp.
    void contentToImage(QQuickItem* item, double scale, const QString& exportKind, const ImageCallback& callback);
    // The callback always runs, with a null image on failure.
    void performGrab(QQuickItem* item, double scale, double dpiMultiplier, const ImageCallback& callback);
    QByteArray encodeImage(const QImage& image, const QString& format, int quality) const;

signals:
    void exportDPIChanged();
    void exportStarted();
    void exportCompleted(const QString& destination);
    void exportFailed(const QString& error);

private:
    ExportCache* activeCache() const;
    void writeImageFile(const QImage& image, const QString& format, const QString& filePath);

    double m_exportDPI = 2.0;
};
