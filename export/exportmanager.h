#pragma once

#include "exportactivity.h"
#include "exportcache.h"

#include <QByteArray>
#include <QImage>
#include <QJSValue>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class PinnedImageWidget;
class ShareManager;

// The editor's export service: renders the exportable content at a scale and resolution, through the
// active document's render cache when there is one, and writes it to a file or the clipboard.
class ExportManager : public ExportActivity
{
    Q_OBJECT
    Q_PROPERTY(double exportDPI READ exportDPI WRITE setExportDPI NOTIFY exportDPIChanged)

public:
    using ImageCallback = std::function<void(const QImage&)>;
    using DragCompletion = std::function<void(bool dropped)>;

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
    // Hides the content's window while the rendered image is dragged out, and shows it again afterwards.
    Q_INVOKABLE void dragToExternal(QQuickItem* exportableContent, double scale, const QString& fileName);
    Q_INVOKABLE void dragImageFile(const QString& filePath, QWindow* sourceWindow = nullptr);
    Q_INVOKABLE void shareImage(QQuickItem* exportableContent, double scale, const QString& format, QWindow* window,
                                const QPoint& anchorPoint, const QString& fileName);
    // The share menu's answers: the entry chosen (its index in sharePanelRequested's entries), or that the
    // menu closed. Each goes to the share whose menu is open.
    Q_INVOKABLE void chooseShareEntry(int index);
    Q_INVOKABLE void closeSharePanel();
    // Renders at 1x, saves a PNG in the pin folder and calls back with (success, path, width, height).
    Q_INVOKABLE void pinToScreen(QQuickItem* exportableContent, double scale, const QString& fileName,
                                 QJSValue callback);
    // Opens a pinned window on the image and closes the one shown before.
    // A valid avoided rectangle (global, logical pixels) places the window beside it on its screen.
    Q_INVOKABLE void showPinnedWidget(const QString& imagePath, int width, int height, const QRect& avoided = QRect());
    // Writes beside the destination and renames over it, so a failure leaves an existing file as it was.
    Q_INVOKABLE void saveImageFileAs(const QString& srcPath, const QUrl& destUrl);
    // Renders at scale 1.0 ahead of the first drag or share, into the cache of the document the content
    // shows; nothing when that is not the active document, whose cache it would fill with another's image.
    Q_INVOKABLE void prewarmCache(QQuickItem* exportableContent, Document* shown);

    // False when the image is null or its PNG encode failed; the clipboard is then untouched.
    static bool copyImageToClipboard(const QImage& image);
    // Returns the copy's number for pointClipboardAtSavedFile(); 0 for a null image.
    static quint64 copyImageToClipboardAsync(const QImage& image);
    // Once copy `copy`'s capture is saved, the clipboard names the saved file while the copy is its.
    static void pointClipboardAtSavedFile(quint64 copy, const QString& filePath);

    // Starts, on the next turn of the event loop, a drag of the image (PNG, and the file's URL when a path
    // is given) from the window; the window takes no input meanwhile. The completion runs once, on a
    // later turn: true when the image was dropped.
    static void startNativeDragFromView(QWindow* window, const QImage& image, const QString& filePath,
                                        const DragCompletion& completion);
    // The drag's picture: 128 pixels on the longer side (the height of a square).
    static QImage dragThumbnail(const QImage& image);
    // The private folder of the files a drag or share writes without a render cache; empty when it
    // cannot be made.
    static QString shareFolderPath();
    // The private folder of pinned images; it is made when a pin is saved.
    static QString pinTempDirPath();
    // Removes every plain file (not links or folders) of the pin folder.
    static void sweepStalePinTempFiles();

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
    void dragCompleted(bool success);
    // A rendered share asks `window` for its menu of `entries` above `anchorPoint` (global, logical pixels).
    void sharePanelRequested(const QStringList& entries, QWindow* window, const QPoint& anchorPoint);

private:
    ExportCache* activeCache() const;
    void savePin(const QImage& image, const QString& fileName, const QJSValue& callback);
    void writeImageFile(const QImage& image, const QString& format, const QString& filePath);
    double dpiMultiplierOf(const QQuickItem* item) const;
    void startDragWithFile(const QPointer<QQuickWindow>& window, const QImage& image, const QString& filePath);
    void writeShareFile(const QImage& image, const QString& format, const QString& fileName,
                        const QPointer<QWindow>& window, const QPoint& anchorPoint);
    void handOffShare(const QString& path, const QSize& size, const QPointer<QWindow>& window,
                      const QPoint& anchorPoint);

    static void runNativeDrag(const QPointer<QWindow>& window, const QImage& image, const QString& filePath,
                              const DragCompletion& completion);

    double m_exportDPI = 2.0;
    QPointer<PinnedImageWidget> m_pinnedWidget;
    QPointer<ShareManager> m_share;
};
