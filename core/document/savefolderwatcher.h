#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QSocketNotifier;

// Watches a save folder, and its parent for the folder coming or going, and names the documents in it
// that were created, written, touched, renamed or removed. Where it cannot name them (the kernel's
// queue overflowed, the folder itself changed, inotify is unavailable and a plain directory watch
// stands in) it asks for a whole rescan instead.
class SaveFolderWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SaveFolderWatcher(QObject* parent = nullptr);
    ~SaveFolderWatcher() override;

    // Watches this folder from now on; an empty or missing folder is watched through its parent only.
    void watch(const QString& folder);
    bool isWatchingFolder() const;
    // Hands on what the kernel has queued so far, without waiting.
    void drain();

signals:
    void documentsChanged(const QStringList& fileNames);
    void rescanNeeded();

private:
    void readEvents();
    void unwatch();

    int m_fd = -1;
    int m_folderWatch = -1;
    int m_parentWatch = -1;
    QString m_folder;
    QString m_folderName;
    QSocketNotifier* m_notifier = nullptr;
    QFileSystemWatcher* m_fallback = nullptr;
};
