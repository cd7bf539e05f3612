#include "saverecovery.h"

#include "capturehistorymodel.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "logger.h"
#include "normalizedabsolutepath.h"
#include "recoveryfolder.h"
#include "savefailure.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString kCategory = QStringLiteral("SaveRecovery");
constexpr int kRetryIntervalMs = 2000;

}

SaveRecovery::SaveRecovery(DocumentManager* documents, WindowManager* windows, CaptureHistoryModel* history,
                           SettingsManager* settings, QObject* parent)
    : QObject(parent)
    , m_documents(documents)
    , m_windows(windows)
    , m_history(history)
    , m_settings(settings)
    , m_retryTimer(new QTimer(this))
{
    m_retryTimer->setInterval(kRetryIntervalMs);
    connect(m_retryTimer, &QTimer::timeout, this, &SaveRecovery::retry);
    const auto follow = [this](Document* document) { watch(document); };
    connect(documents, &DocumentManager::documentCreated, this, follow);
    connect(documents, &DocumentManager::documentLoaded, this, follow);
    // A new capture is a moment the user expects the folder to work again.
    connect(documents, &DocumentManager::documentCreated, this, &SaveRecovery::retry);
    connect(history, &CaptureHistoryModel::captureDeleted, this, &SaveRecovery::forgetDeleted);
}

void SaveRecovery::watch(Document* document)
{
    connect(document, &Document::documentSaveStarted, this,
            [this, document](const QString& target) { m_saveTargets.insert(document, target); });
    connect(document, &Document::documentSaveError, this, [this, document] { saveFailed(document); });
    // A document written into the recovery folder waits there for the next look at its folder.
    connect(document, &Document::documentSaved, this, [this](const QString& path) {
        if (RecoveryFolder::holds(path))
            updateRetryTimer();
    });
    connect(document, &Document::documentClosed, this, [this, document] { m_saveTargets.remove(document); });
}

void SaveRecovery::saveFailed(Document* document)
{
    const QString target = m_saveTargets.take(document);
    const QString reason = document->saveFailureReason();
    if (target.isEmpty() || reason.isEmpty())
        return;
    if (RecoveryFolder::holds(target)) {
        KLOG_ERROR(kCategory, QStringLiteral("Could not keep %1 in the recovery folder either: %2").arg(target, reason));
        // A name kept for a document that never got there is given up; an earlier save there stays.
        if (!QFileInfo::exists(target))
            RecoveryFolder::release(target);
        if (!m_sessionEnding && m_windows)
            m_windows->showNotice(tr("Capture not saved"),
                                  tr("\u201c%1\u201d could not be saved, nor kept in the program's recovery folder. "
                                     "%2. Keep the program open until it can be saved.")
                                      .arg(document->title(), reason));
        return;
    }
    // A capture's first save, or any save at the session's end; an editor's own save only says why.
    const bool firstCaptureSave = !document->isSaved() && document->captureModel() && !document->isImportedImage();
    if (!firstCaptureSave && !m_sessionEnding)
        return;
    keep(document, target, reason);
}

void SaveRecovery::keep(Document* document, const QString& target, const QString& reason)
{
    const QString held = RecoveryFolder::keep(target);
    if (held.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("No recovery folder for %1").arg(target));
        return;
    }
    KLOG_WARN(kCategory, QStringLiteral("Save to %1 failed (%2); keeping the document in the recovery folder: %3")
                             .arg(target, reason, held));
    if (m_history)
        m_history->markNotSaved(target, reason);
    if (!m_sessionEnding)
        tellNotSaved(document, QFileInfo(target).absolutePath(), reason);
    document->saveAsync(held);
}

void SaveRecovery::tellNotSaved(const Document* document, const QString& folder, const QString& reason)
{
    if (!m_windows)
        return;
    m_windows->showNotice(tr("Capture not saved"),
                          tr("\u201c%1\u201d could not be saved to \u201c%2\u201d. %3. It is kept, and saved there as "
                             "soon as the folder can be written.")
                              .arg(document->title(), QDir::toNativeSeparators(folder), reason));
}

void SaveRecovery::beginSessionEnd()
{
    m_sessionEnding = true;
    retry();
}

Document* SaveRecovery::openDocumentAt(const QString& path) const
{
    if (!m_documents)
        return nullptr;
    const QString normalized = normalizedAbsolutePath(path);
    for (Document* document : m_documents->documents()) {
        if (normalizedAbsolutePath(document->filePath()) == normalized)
            return document;
    }
    return nullptr;
}

void SaveRecovery::retry()
{
    const QString saveFolder = m_settings ? m_settings->saveDirectory() : QString();
    for (const QString& held : RecoveryFolder::heldDocuments()) {
        Document* document = openDocumentAt(held);
        if (document && document->isSaving())
            continue;
        const QString intended = RecoveryFolder::intendedPath(held, saveFolder);
        if (!SaveFailure::canWrite(QFileInfo(intended).absolutePath(), QFileInfo(held).size()))
            continue;
        QString reason;
        const QString moved = RecoveryFolder::moveToIntended(held, saveFolder, &reason);
        if (moved.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Kept document %1 stays in the recovery folder: %2").arg(held, reason));
            continue;
        }
        KLOG_INFO(kCategory, QStringLiteral("Kept document saved to: %1").arg(moved));
        if (document)
            document->setFilePath(moved);
        if (m_history) {
            m_history->noteSaved(intended);
            if (normalizedAbsolutePath(moved) != normalizedAbsolutePath(intended))
                m_history->removePendingEntry(intended);
            m_history->refresh();
        }
    }
    updateRetryTimer();
}

// A capture deleted from the history while it was kept goes too, to the trash, where it can still be found.
void SaveRecovery::forgetDeleted(const QString& path)
{
    const QString saveFolder = m_settings ? m_settings->saveDirectory() : QString();
    const QString deleted = normalizedAbsolutePath(path);
    for (const QString& held : RecoveryFolder::heldDocuments()) {
        if (normalizedAbsolutePath(RecoveryFolder::intendedPath(held, saveFolder)) != deleted)
            continue;
        const Document* document = openDocumentAt(held);
        if (document && document->isSaving())
            continue;
        if (QFile::moveToTrash(held)) {
            RecoveryFolder::release(held);
            KLOG_INFO(kCategory, QStringLiteral("Kept document deleted with its capture: %1").arg(held));
        }
    }
    updateRetryTimer();
}

void SaveRecovery::updateRetryTimer()
{
    if (RecoveryFolder::heldDocuments().isEmpty())
        m_retryTimer->stop();
    else if (!m_retryTimer->isActive() && !m_sessionEnding)
        m_retryTimer->start();
}

void SaveRecovery::offerKept()
{
    const qsizetype before = RecoveryFolder::heldDocuments().size();
    if (before == 0)
        return;
    retry();
    const QStringList held = RecoveryFolder::heldDocuments();
    KLOG_INFO(kCategory, QStringLiteral("Recovery folder holds %1 document(s) from an earlier run; %2 saved now")
                             .arg(before)
                             .arg(before - held.size()));
    if (!m_windows)
        return;
    const QString saveFolder = QDir::toNativeSeparators(m_settings ? m_settings->saveDirectory() : QString());
    if (held.isEmpty()) {
        const QString text = before == 1
            ? tr("A capture that an earlier run could not save is now saved in \u201c%1\u201d.")
            : tr("%1 captures that an earlier run could not save are now saved in \u201c%2\u201d.").arg(before);
        m_windows->showNotice(tr("Captures saved"), text.arg(saveFolder), tr("Show"), [windows = m_windows] {
            if (windows)
                windows->showPreviewFolder();
        });
        return;
    }
    const QString newest = held.constLast();
    const QString text = held.size() == 1
        ? tr("A capture could not be saved to its folder and is kept in \u201c%1\u201d. It is saved there as soon as "
             "the folder can be written.")
        : tr("%1 captures could not be saved to their folder and are kept in \u201c%2\u201d. They are saved there as "
             "soon as the folder can be written.")
              .arg(held.size());
    m_windows->showNotice(tr("Captures kept"), text.arg(QDir::toNativeSeparators(RecoveryFolder::path())),
                          tr("Open"), [windows = m_windows, newest] {
                              if (windows)
                                  windows->openFileDocument(newest);
                          });
}
