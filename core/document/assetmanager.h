#pragma once

#include "assetinfo.h"

#include <QByteArray>
#include <QCborMap>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QReadWriteLock>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class Document;

// The store of the images a document brings in from outside its capture. It keeps the bytes of every
// image's file and writes nothing to disk itself: a save takes the metadata map and the file snapshot,
// a load hands both back. Images are decoded on request, no larger than asked, into the program's
// decoded-image cache, which bounds what all documents keep decoded.
//
// The media image provider reads from the store on the UI engine's image-loading thread, so every
// access to the assets goes through one read-write lock. The lock is never held while a signal is
// emitted or while another locking member runs.
class AssetManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AssetManager is created on the native side and handed over as a context property")
    Q_PROPERTY(QString documentPath READ documentPath NOTIFY documentPathChanged)
    Q_PROPERTY(int assetCount READ assetCount NOTIFY assetCountChanged)
    Q_PROPERTY(bool hasAssets READ hasAssets NOTIFY assetCountChanged)

public:
    // Imports are shrunk to fit this many pixels on a side.
    static constexpr int kMaxImportDimension = 8192;
    // An import whose decoded image would need more memory than this is refused.
    static constexpr qint64 kImportAllocationLimitMb = 1024;

    explicit AssetManager(QObject* parent = nullptr);
    ~AssetManager() override;

    void setDocument(Document* document);
    // The document's file path; follows the document, but the notify signal fires only when the
    // document reference changes.
    QString documentPath() const;

    Q_INVOKABLE QString importAsset(const QUrl& sourceUrl);
    Q_INVOKABLE QString importAssetFromPath(const QString& sourcePath);
    // An asset from the bytes of another document's asset file; the name gives the suffix.
    QString importFileData(const QString& fileName, const QByteArray& data);
    Q_INVOKABLE QString importPixmap(const QPixmap& pixmap, const QString& format = QStringLiteral("PNG"));
    Q_INVOKABLE bool hasClipboardImage() const;
    Q_INVOKABLE QString importFromClipboard();

    Q_INVOKABLE QString getAssetPath(const QString& assetId) const;
    Q_INVOKABLE AssetInfo getAssetInfo(const QString& assetId) const;
    Q_INVOKABLE QVariantMap getAssetInfoMap(const QString& assetId) const;
    Q_INVOKABLE bool hasAsset(const QString& assetId) const;
    bool hasAssets() const;
    int assetCount() const;
    Q_INVOKABLE QStringList allAssetIds() const;

    Q_INVOKABLE bool removeAsset(const QString& assetId);
    Q_INVOKABLE QString duplicateAsset(const QString& sourceAssetId);

    Q_INVOKABLE QPixmap loadImage(const QString& assetId) const;
    // The image at the level that covers `drawnSize` (whole when that is not valid); `fullSize`, when
    // given, receives the whole image's size. Safe from any thread.
    QImage loadImageData(const QString& assetId, const QSize& drawnSize = QSize(), QSize* fullSize = nullptr) const;
    // The size the asset is decoded at to be drawn at `drawnSize` pixels: what a view asks for, so
    // that zooming within one level does not load the image again. The whole size for a drawn size
    // with a negative side; invalid for an unknown asset or one of no recorded size.
    Q_INVOKABLE QSize decodeSize(const QString& assetId, const QSizeF& drawnSize) const;

    Q_INVOKABLE bool isSupportedImage(const QString& filePath) const;
    Q_INVOKABLE QString fileDialogFilters() const;

    Q_INVOKABLE void clear();

    QCborMap toCbor() const;
    // Takes every record it can; false when the table or one of its records could not be taken.
    bool fromCbor(const QCborMap& map);
    bool loadAssets(const QString& assetsDir);
    // Stored file name to the file's bytes, for every asset that has its image. The futures of
    // images still being encoded finish on the global pool; a save waits for them on its worker.
    QMap<QString, QFuture<QByteArray>> getAssetFileSnapshot() const;
    // The size an image file declares in its header, without decoding it; invalid when it declares none.
    static QSize declaredSize(const QByteArray& data);
    // False when no record has that file name or the bytes are not an image it may hold.
    bool loadAssetFromData(const QString& fileName, const QByteArray& data);

    // A name that stays inside the folder it is joined to: no separator, not "." or "..".
    static bool isBareFileName(const QString& name);

signals:
    void documentPathChanged();
    void assetCountChanged();
    void importStarted(const QString& assetId);
    void importCompleted(const QString& assetId);
    void importError(const QString& assetId, const QString& error);
    void assetRemoved(const QString& assetId);
    void imageDownscaled(const QString& assetId, const QSize& originalSize, const QSize& newSize);
    void versionWarning(const QString& message);
    // Shown by the UI as a "Save Failed" toast; raised by whoever writes the assets.
    void saveError(const QString& assetId, const QString& error);

private:
    static void initSupportedFormats();
    static QString newAssetId();
    QString importBytes(const QString& assetId, const QByteArray& bytes, const QString& suffix, const QString& source);
    bool isWritableSuffix(const QString& suffix, const QString& subject);
    QString failImport(const QString& assetId, const QString& logLine, const QString& error);
    QImage fitToImportCap(const QString& assetId, const QImage& image, const QString& noun);
    void storeImported(const QString& assetId, const QString& suffix, const QImage& image,
                       const QFuture<QByteArray>& fileData);
    QString cacheKey(const QString& assetId, const QSize& level = QSize()) const;
    void dropDecoded(const QString& assetId = QString()) const;

    static QStringList s_supportedImageFormats;

    QPointer<Document> m_document;
    // This manager's keys in the decoded-image cache: two documents may hold assets of one id.
    const QString m_cachePrefix;
    QHash<QString, AssetInfo> m_assets;
    // The fields of the stored asset table that this version does not know, written back with it.
    StoredFields m_unknownFields;
    mutable QReadWriteLock m_lock;
};
