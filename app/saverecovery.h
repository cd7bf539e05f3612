#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class CaptureHistoryModel;
class Document;
class DocumentManager;
class QTimer;
class SettingsManager;
class WindowManager;

// Keeps what a failed save would lose. A capture whose first save fails is told to the user at once
// with the reason and saved into the recovery folder instead; at the session's end any document whose
// save fails goes there too. What the folder holds is moved to where it belongs as soon as that folder
// can take it (looked at every few seconds, at each new capture and at the session's end), and a start
// offers what an earlier run left there. Deleting a kept capture from the history takes it to the trash.
class SaveRecovery : public QObject
{
    Q_OBJECT

public:
    SaveRecovery(DocumentManager* documents, WindowManager* windows, CaptureHistoryModel* history,
                 SettingsManager* settings, QObject* parent = nullptr);

    // Follows the document's saves.
    void watch(Document* document);
    // From now on every document whose save fails is kept, and nobody is asked.
    void beginSessionEnd();
    // Moves each kept document whose folder can take it there.
    void retry();
    // What an earlier run kept is moved where it belongs; what stays is offered to the user.
    void offerKept();

private:
    void saveFailed(Document* document);
    void keep(Document* document, const QString& target, const QString& reason);
    void tellNotSaved(const Document* document, const QString& folder, const QString& reason);
    void forgetDeleted(const QString& path);
    Document* openDocumentAt(const QString& path) const;
    void updateRetryTimer();

    QPointer<DocumentManager> m_documents;
    QPointer<WindowManager> m_windows;
    QPointer<CaptureHistoryModel> m_history;
    QPointer<SettingsManager> m_settings;
    QTimer* m_retryTimer = nullptr;
    // The path each document's running save writes.
    QHash<const Document*, QString> m_saveTargets;
    bool m_sessionEnding = false;
};
