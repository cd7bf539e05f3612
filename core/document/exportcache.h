#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

class DocumentCommandStack;
class QQuickItem;

// The document's renders of the editor's exportable content and the files encoded from them, kept while
// the content is unchanged. Overlapping requests for one key share one grab; selection changes keep them.
class ExportCache : public QObject
{
    Q_OBJECT

public:
    struct ImageKey
    {
        double scale = 1.0;
        double dpiMultiplier = 1.0;

        bool operator==(const ImageKey& other) const;
    };

    using ImageCallback = std::function<void(const QImage&)>;
    using FileCallback = std::function<void(const QString& path, const QImage& image)>;
    using ErrorCallback = std::function<void(const QString& message)>;
    using Transform = std::function<QImage(const QImage&)>;

    ExportCache(DocumentCommandStack* commandStack, QObject* parent = nullptr);

    DocumentCommandStack* commandStack() const;
    // The folder that holds this cache's files; empty when it could not be made.
    QString folderPath() const;

    bool hasValidImage(const ImageKey& key) const;
    void requestImage(QQuickItem* item, const ImageKey& key, const ImageCallback& ready,
                      const ErrorCallback& error = {}, const Transform& transform = {});
    void requestFilePath(QQuickItem* item, const ImageKey& key, const QString& format, int quality,
                         const QString& fileName, const FileCallback& ready, const ErrorCallback& error = {},
                         const Transform& transform = {});
    void invalidateAll();

    Q_INVOKABLE void prewarm(QQuickItem* item, double dpiMultiplier);
    Q_INVOKABLE void prewarm(QQuickItem* item);

    static QString fileKey(const QString& format, int quality, const QString& fileName);

signals:
    void busyChanged();

public slots:
    void onUndoIndexChanged(int index);

private:
    // The command stack's state: the render of a request shows the content at the state of its request.
    struct Stamp
    {
        int undoIndex = -1;
        int contentRevision = -1;
    };

    struct Entry
    {
        QImage image;
        int undoIndex = -1;
        int contentRevision = -1;
        QHash<QString, QString> files;
        // Each entry's files live in a folder of their own, so equal names from two keys never meet.
        QString folder;
    };

    struct InFlight
    {
        QList<ImageCallback> callbacks;
        QList<ErrorCallback> errorCallbacks;
        Transform transform;
        Stamp stamp;
    };

    Stamp currentStamp() const;
    bool stillShows(const Stamp& stamp) const;
    bool isValid(const Entry& entry) const;
    Entry* findEntry(const ImageKey& key);
    const Entry* findEntry(const ImageKey& key) const;
    Entry& upsertEntry(const ImageKey& key);
    InFlight* findInFlight(const ImageKey& key);
    void removeInFlight(const ImageKey& key);
    void dispatchGrab(QQuickItem* item, const ImageKey& key);
    void completeGrab(const ImageKey& key, const QImage& grabbed);
    QString writeFile(Entry& entry, const QString& format, int quality, const QString& fileName, QString& error);
    void deleteFiles(Entry& entry);
    void deliverLater(const std::function<void()>& delivery);
    // Made on first use: a document that never exports leaves nothing on disk.
    const QTemporaryDir* tempDir() const;

    QPointer<DocumentCommandStack> m_commandStack;
    mutable std::unique_ptr<QTemporaryDir> m_tempDir;
    QList<std::pair<ImageKey, Entry>> m_entries;
    QList<std::pair<ImageKey, InFlight>> m_inFlight;
    int m_lastPrewarmIndex = -1;
    int m_nextEntryFolder = 0;
};
