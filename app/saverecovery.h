#pragma once

#include "recoveryfolder.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

class CaptureHistoryModel;
class Document;
class DocumentManager;
class QTimer;
class SettingsManager;
class WindowManager;
template<typename T>
class QFutureWatcher;

// Keeps what a failed save would lose. A capture whose first save fails is told to the user at once
// with the reason and saved into the recovery folder instead, or into a second place of the program's
// own when that folder cannot be used, or held in memory when no place can take it; at the session's
// end any document whose save fails is kept the same way. What the places hold is moved to where it
// belongs as soon as that folder can take it, on a worker thread: looked at again after a few seconds,
// and less often while nothing can be moved, at each new capture and at the session's end; a start
// offers what an earlier run left there. Deleting a kept capture from the history takes it to the trash.
class SaveRecovery : public QObject
{
    Q_OBJECT

public:
    SaveRecovery(DocumentManager* documents, WindowManager* windows, CaptureHistoryModel* history,
                 SettingsManager* settings, QObject* parent = nullptr);
    ~SaveRecovery() override;

    // Follows the document's saves.
    void watch(Document* document);
    // From now on every document whose save fails is kept, and nobody is asked.
    void beginSessionEnd();
    // Moves each kept document whose folder can take it there, and tries again to write what only
    // memory holds.
    void retry();
    // What an earlier run kept is moved where it belongs; what stays is offered to the user.
    void offerKept();
    // The program quits: the worker stops after the document it is moving, the saves still running are
    // waited for (a failed one kept elsewhere), what only memory holds is tried once more, and the
    // places' documents get a last move. What no folder took is logged as lost; the number of captures lost.
    int finish();

signals:
    // A look at the kept documents has ended.
    void passFinished();
    // No save it follows is running any more.
    void savesEnded();

private:
    // Why a document is kept and where it was meant to go.
    struct Keeping
    {
        QString intended;
        QString reason;
    };

    // A capture a notice tells of, by where it belongs and its name (its document may be closed before
    // the capture reaches its folder), and where it is saved once it is.
    struct Told
    {
        QString intended;
        QString title;
        QString saved;
    };

    void saveFailed(Document* document);
    void keep(Document* document, const Keeping& keeping, const QString& after = QString());
    void holdInMemory(Document* document, const Keeping& keeping);
    void tellNotSaved(const Document* document, const Keeping& keeping, const QString& held);
    void tellSaved(const QString& intended, const QString& saved);
    QString savedText() const;
    QList<Told>::iterator toldOf(const QString& intended);
    qsizetype toldSaved() const;
    void showTold(const QString& title, const QString& text);
    void documentSaved(Document* document, const QString& path);
    void saveStarted(Document* document, const QString& target);
    void saveEnded();
    Document* documentSavingTo(const QString& path) const;
    void settleMoveDuringSave(const QString& held, const QString& moved);
    void forgetDeleted(const QString& path);
    Document* openDocumentAt(const QString& path) const;
    void retryUnwritten();
    QSet<QString> pathsBeingWritten() const;
    void startPass();
    void takePass(const RecoveryFolder::Pass& pass);
    void showOffer(const RecoveryFolder::Pass& pass);
    void scheduleRetry(bool movedAny);
    void endPass();
    void waitForSaves(const QDeadlineTimer& deadline);
    void lastPass();
    int countLost() const;

    QPointer<DocumentManager> m_documents;
    QPointer<WindowManager> m_windows;
    QPointer<CaptureHistoryModel> m_history;
    QPointer<SettingsManager> m_settings;
    QTimer* m_retryTimer = nullptr;
    int m_retryIntervalMs = 0;
    // The path each document's running save writes.
    QHash<const Document*, QString> m_saveTargets;
    // The documents kept since their save failed, until they are saved where they belong.
    QHash<const Document*, Keeping> m_keeping;
    // Those of them that no place could take: only memory holds them.
    QList<QPointer<Document>> m_unwritten;
    // The captures the open "Capture not saved" notice tells of, in the order told, and its title.
    QList<Told> m_told;
    QString m_noticeTitle;
    // The kept paths whose document began a save while a look ran, which may have moved them.
    QSet<QString> m_writtenDuringPass;
    // Kept paths a look moved while their document was still writing them, and where they went.
    QHash<QString, QString> m_movedWhileSaving;
    // What the places held at the end of the last look.
    QList<RecoveryFolder::Held> m_held;
    QThreadPool m_pool;
    QFutureWatcher<RecoveryFolder::Pass>* m_pass = nullptr;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    bool m_passAgain = false;
    bool m_offerPending = false;
    bool m_passOffers = false;
    bool m_sessionEnding = false;
};
