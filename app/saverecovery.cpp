/*
 * Catches failed saves and brings the documents to their intended folder later. Each document's
 * save signals feed saveStarted, saveFailed and documentSaved; a failed save is written to a
 * recovery place through keep(), or stays listed in m_unwritten. Looks at the recovery places run
 * on a pool thread, and takePass applies their result to documents, history and notices on the
 * object's thread, then plans the next look. m_saveTargets holds the running saves and m_keeping
 * the intended path and reason of each kept document. At quit, finish() drains all of this in a
 * fixed order.
 */
#include "saverecovery.h"

#include "capturehistorymodel.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "logger.h"
#include "normalizedabsolutepath.h"
#include "noticetext.h"
#include "savefailure.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QTimer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("SaveRecovery");
constexpr int kRetryIntervalMs = 2000;
// A folder that stays unwritable is looked at ever less often, down to once a minute.
constexpr int kLongestRetryIntervalMs = 60000;
// A look that moves thousands of documents names the first ones only.
constexpr qsizetype kLoggedMovesPerPass = 50;
// At quit, how long the saves still running are waited for, beyond the session end's own wait.
constexpr qint64 kQuitSaveWaitMs = 15000;

// A path or a name as a notice shows it.
QString shown(const QString& path)
{
    return NoticeText::name(QDir::toNativeSeparators(path));
}

QString quoted(const QString& path)
{
    return Logger::quoted(shown(path));
}

}

SaveRecovery::SaveRecovery(DocumentManager* documents, WindowManager* windows, CaptureHistoryModel* history,
                           SettingsManager* settings, QObject* parent)
    : QObject(parent)
    , m_documents(documents)
    , m_windows(windows)
    , m_history(history)
    , m_settings(settings)
    , m_retryTimer(new QTimer(this))
    , m_retryIntervalMs(kRetryIntervalMs)
{
    // One thread makes looks run one after another, so two never move the same kept files at once.
    m_pool.setMaxThreadCount(1);
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &SaveRecovery::retry);
    const auto follow = [this](Document* document) { watch(document); };
    connect(documents, &DocumentManager::documentCreated, this, follow);
    connect(documents, &DocumentManager::documentLoaded, this, follow);
    // A new capture is a moment the user expects the folder to work again.
    connect(documents, &DocumentManager::documentCreated, this, [this] {
        m_retryIntervalMs = kRetryIntervalMs;
        retry();
    });
    connect(history, &CaptureHistoryModel::captureDeleted, this, &SaveRecovery::forgetDeleted);
}

SaveRecovery::~SaveRecovery()
{
    // The running look shares ownership of the flag and can stop early; the wait keeps its thread
    // from outliving this object.
    if (m_cancelled)
        *m_cancelled = true;
    m_pool.waitForDone();
}

void SaveRecovery::watch(Document* document)
{
    connect(document, &Document::documentSaveStarted, this,
            [this, document](const QString& target) { saveStarted(document, target); });
    // The failure is handled before saveEnded(), so that a replacement save it starts can enter
    // m_saveTargets first and savesEnded is not emitted too early.
    connect(document, &Document::documentSaveError, this, [this, document] {
        saveFailed(document);
        saveEnded();
    });
    connect(document, &Document::documentSaved, this, [this, document](const QString& path) {
        documentSaved(document, path);
        saveEnded();
    });
    // Both maps are keyed by plain pointers, so a closed document has to leave them. m_unwritten
    // needs no such step, as its guarded pointers turn null on destruction.
    connect(document, &Document::documentClosed, this, [this, document] {
        m_saveTargets.remove(document);
        m_keeping.remove(document);
        saveEnded();
    });
}

void SaveRecovery::saveStarted(Document* document, const QString& target)
{
    m_saveTargets.insert(document, target);
    // The look under way took its list of files to skip before this save began, so takePass needs
    // to know which kept paths were written since.
    if (m_pass != nullptr && RecoveryFolder::holds(target))
        m_writtenDuringPass.insert(normalizedAbsolutePath(target));
}

void SaveRecovery::saveEnded()
{
    // Emitted only when no save is left running; waitForSaves() ends its event loop on it.
    if (m_saveTargets.isEmpty())
        emit savesEnded();
}

// The document whose running save writes to `path`, or null. The map's keys are const, but the
// caller sets the document's file path, hence the cast.
Document* SaveRecovery::documentSavingTo(const QString& path) const
{
    const QString normalized = normalizedAbsolutePath(path);
    for (auto it = m_saveTargets.cbegin(); it != m_saveTargets.cend(); ++it) {
        if (normalizedAbsolutePath(it.value()) == normalized)
            return const_cast<Document*>(it.key());
    }
    return nullptr;
}

// A save that gave the kept path a newer file after a look moved it goes over the moved one.
void SaveRecovery::settleMoveDuringSave(const QString& held, const QString& moved)
{
    if (RecoveryFolder::replace(held, moved))
        return;
    KLOG_ERROR(kCategory, QStringLiteral("Could not put the newer save %1 over %2; it stays kept")
                              .arg(quoted(held), quoted(moved)));
}

void SaveRecovery::saveFailed(Document* document)
{
    // Taken out at once, because keep() further down may start another save of this document,
    // which enters its own target.
    const QString target = m_saveTargets.take(document);
    // What the look moved is whole where it went, and the document names it.
    if (m_movedWhileSaving.remove(normalizedAbsolutePath(target)) > 0)
        return;
    const QString reason = document->saveFailureReason();
    if (target.isEmpty() || reason.isEmpty())
        return;
    // A place here means the save that failed was itself a recovery attempt, so the search goes on
    // behind that place. With places A and B, a failure in A leads to B, and a failure in B leaves
    // the document in memory.
    const QString place = RecoveryFolder::placeOf(target);
    if (!place.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Could not keep %1 there: %2").arg(quoted(target), Logger::quoted(reason)));
        const QString saveFolder = m_settings ? m_settings->saveDirectory() : QString();
        // Reuses the path and reason of the first failure, since the target is now only a kept
        // path. Without an entry, the intended path is worked out from the kept one.
        Keeping keeping = m_keeping.value(document, {RecoveryFolder::intendedPath(target, saveFolder), reason});
        // A name kept for a document that never got there is given up; an earlier save there stays.
        if (!QFileInfo::exists(target))
            RecoveryFolder::release(target);
        keep(document, keeping, place);
        return;
    }
    // A capture's first save, or any save at the session's end; an editor's own save only says why.
    const bool firstCaptureSave = !document->isSaved() && document->captureModel() && !document->isImportedImage();
    // A document in m_keeping passes as well: its retry from memory to the intended folder can
    // fail again.
    if (!firstCaptureSave && !m_sessionEnding && !m_keeping.contains(document))
        return;
    keep(document, {target, reason});
}

// In the first place after `after` that can take it; in memory when none can.
void SaveRecovery::keep(Document* document, const Keeping& keeping, const QString& after)
{
    // Recorded before the new save starts, because saveFailed() and documentSaved() look up the
    // intended path here when it ends.
    m_keeping.insert(document, keeping);
    if (m_history)
        m_history->markNotSaved(keeping.intended, keeping.reason);
    const QString held = RecoveryFolder::keep(keeping.intended, after);
    if (held.isEmpty()) {
        holdInMemory(document, keeping);
        return;
    }
    // A file is about to be written, so the document leaves the in-memory list; should that save
    // fail too, saveFailed() comes back here with the next place.
    m_unwritten.removeAll(document);
    KLOG_WARN(kCategory, QStringLiteral("Save to %1 failed (%2); keeping the document in the recovery folder: %3")
                             .arg(quoted(keeping.intended), Logger::quoted(keeping.reason), quoted(held)));
    if (!m_sessionEnding)
        tellNotSaved(document, keeping, held);
    document->saveAsync(held);
}

// Told once: a retry whose save fails again leaves the notice as it is.
void SaveRecovery::holdInMemory(Document* document, const Keeping& keeping)
{
    // Asked before the append, which would otherwise make the document look as if it had been told
    // of already.
    const bool held = m_unwritten.contains(document);
    if (!held)
        m_unwritten.append(document);
    KLOG_ERROR(kCategory, QStringLiteral("No recovery folder for %1: it is held in memory until a folder can be "
                                         "written")
                              .arg(quoted(keeping.intended)));
    if (!m_sessionEnding && !held)
        tellNotSaved(document, keeping, QString());
    scheduleRetry(false);
}

// What failed and where the document is now; `held` is empty while only memory holds it. A notice still
// open about other captures tells how many there are.
void SaveRecovery::tellNotSaved(const Document* document, const Keeping& keeping, const QString& held)
{
    if (!m_windows)
        return;
    const QString recovery = RecoveryFolder::places().value(0);
    const QString failed = tr("\u201c%1\u201d could not be saved to \u201c%2\u201d. %3.")
                               .arg(shown(document->title()), shown(QFileInfo(keeping.intended).absolutePath()), keeping.reason);
    QString where;
    // An empty `held` means memory only; a place other than the first means that the first one
    // refused, and its refusal is quoted; otherwise the first place took it.
    if (held.isEmpty()) {
        where = tr("The program's recovery folder cannot take it either: %1. No other folder of the program can "
                   "either. It is held in memory only: keep the program open until it can be saved.")
                    .arg(RecoveryFolder::refusal(recovery));
    } else if (RecoveryFolder::placeOf(held) != recovery) {
        where = tr("The program's recovery folder cannot take it either: %1. It is kept in \u201c%2\u201d instead, and "
                   "saved to its folder as soon as that can be written.")
                    .arg(RecoveryFolder::refusal(recovery), shown(RecoveryFolder::placeOf(held)));
    } else {
        where = tr("It is kept in \u201c%1\u201d, and saved to its folder as soon as that can be written.")
                    .arg(shown(RecoveryFolder::placeOf(held)));
    }
    const QString intended = normalizedAbsolutePath(keeping.intended);
    // Once the notice is closed its captures are forgotten, so the next failure starts again from
    // a count of one.
    if (m_told.isEmpty() || !m_windows->isNoticeOpen(m_noticeTitle))
        m_told.clear();
    // One entry for each intended path: a capture told of again replaces its entry and loses its
    // saved mark, so it is not counted twice.
    const auto told = toldOf(intended);
    if (told == m_told.end())
        m_told.append({intended, document->title(), QString()});
    else
        *told = {intended, document->title(), QString()};
    const qsizetype count = m_told.size();
    if (count == 1) {
        showTold(tr("Capture not saved"), failed + QLatin1Char(' ') + where);
        return;
    }
    // With three captures told of and one of them saved since, the text says that 3 could not be
    // saved and that 1 is there now, then describes the latest failure.
    const qsizetype saved = toldSaved();
    QString text = tr("%1 captures could not be saved to their folder.").arg(count);
    if (saved > 0)
        text += QLatin1Char(' ') + tr("%1 of them are saved there now.").arg(saved);
    showTold(tr("Captures not saved"), text + QLatin1Char(' ') + tr("The last:") + QLatin1Char(' ') + failed
                                           + QLatin1Char(' ') + where);
}

// The notice that told of the captures, while it is still up, says where they are saved now.
void SaveRecovery::tellSaved(const QString& intended, const QString& saved)
{
    // A capture that no notice mentioned has no entry, and its save passes silently.
    const auto told = toldOf(normalizedAbsolutePath(intended));
    if (!m_windows || told == m_told.end())
        return;
    told->saved = saved;
    // A notice closed meanwhile stays closed; one put aside for a capture comes back saying so.
    if (!m_windows->isNoticeOpen(m_noticeTitle)) {
        m_told.clear();
        return;
    }
    const qsizetype count = m_told.size();
    const qsizetype savedCount = toldSaved();
    if (savedCount == count) {
        // savedText() reads m_told, so the list is cleared only after the notice is shown.
        showTold(count == 1 ? tr("Capture saved") : tr("Captures saved"), savedText());
        m_told.clear();
        return;
    }
    showTold(tr("Captures not saved"),
             tr("%1 of the %2 captures that could not be saved to their folder are saved there now. The others are "
                "kept, and saved as soon as their folder can be written.")
                 .arg(savedCount)
                 .arg(count));
}

// Where the told captures, all saved now, went.
QString SaveRecovery::savedText() const
{
    // Needs at least one entry, and each with its saved path set; tellSaved() calls it only when
    // the saved count equals the size.
    const Told& last = m_told.constLast();
    const QString folder = shown(QFileInfo(last.saved).absolutePath());
    // Compares file names alone: shot.png that ended as shot-1.png counts as beside its own, while
    // a different folder with the same name does not.
    const auto besideIts = [](const Told& one) {
        return QFileInfo(one.saved).fileName() != QFileInfo(one.intended).fileName();
    };
    if (m_told.size() == 1) {
        return besideIts(last)
            ? tr("\u201c%1\u201d is now saved in \u201c%2\u201d as \u201c%3\u201d, beside the file of its name there.")
                  .arg(shown(last.title), folder, shown(QFileInfo(last.saved).fileName()))
            : tr("\u201c%1\u201d is now saved in \u201c%2\u201d.").arg(shown(last.title), folder);
    }
    const bool oneFolder = std::all_of(m_told.cbegin(), m_told.cend(), [&](const Told& one) {
        return QFileInfo(one.saved).absolutePath() == QFileInfo(last.saved).absolutePath();
    });
    QString text = oneFolder ? tr("The %1 captures are now saved in \u201c%2\u201d.").arg(m_told.size()).arg(folder)
                             : tr("The %1 captures are now saved in their folders.").arg(m_told.size());
    const auto beside = std::find_if(m_told.cbegin(), m_told.cend(), besideIts);
    if (beside != m_told.cend())
        text += QLatin1Char(' ')
                + tr("Those whose name was taken there are saved beside the file of their name, as \u201c%1\u201d is.")
                      .arg(shown(QFileInfo(beside->saved).fileName()));
    return text;
}

// `intended` must already be normalized, as the stored paths are. The iterator holds only until
// m_told changes.
QList<SaveRecovery::Told>::iterator SaveRecovery::toldOf(const QString& intended)
{
    return std::find_if(m_told.begin(), m_told.end(), [&](const Told& one) { return one.intended == intended; });
}

qsizetype SaveRecovery::toldSaved() const
{
    return std::count_if(m_told.cbegin(), m_told.cend(), [](const Told& one) { return !one.saved.isEmpty(); });
}

void SaveRecovery::showTold(const QString& title, const QString& text)
{
    // The title is kept because it is how later calls ask whether this notice is still open.
    // Callers check m_windows first.
    m_noticeTitle = title;
    m_windows->showNotice(title, text);
}

// A finished save is one of four things: a write to a kept path that a look moved meanwhile, a
// write into a recovery place, a kept document reaching its intended path, or an ordinary save
// that needs nothing more.
void SaveRecovery::documentSaved(Document* document, const QString& path)
{
    m_saveTargets.remove(document);
    // A look moved the kept path while this save wrote it: the newer file goes after the first.
    if (const QString moved = m_movedWhileSaving.take(normalizedAbsolutePath(path)); !moved.isEmpty()) {
        settleMoveDuringSave(path, moved);
        document->setFilePath(moved);
        return;
    }
    // A document written into a place waits there for the next look at its folder.
    if (RecoveryFolder::holds(path)) {
        // The document has a file now, but its m_keeping entry stays until a look has moved that
        // file where it belongs.
        m_unwritten.removeAll(document);
        m_held.append({path, m_keeping.value(document).intended, QString()});
        if (m_history)
            m_history->markKept(m_keeping.value(document).intended, path);
        // A look under way skipped it while it was written, and its list replaces this one.
        if (m_pass != nullptr)
            m_passAgain = true;
        // Does nothing while a look is under way; takePass() then starts the look asked for above.
        scheduleRetry(false);
        return;
    }
    m_unwritten.removeAll(document);
    const auto keeping = m_keeping.constFind(document);
    if (keeping == m_keeping.cend() || normalizedAbsolutePath(keeping->intended) != normalizedAbsolutePath(path))
        return;
    // Saved from memory where it belongs.
    const QString intended = keeping->intended;
    // Erasing invalidates the iterator, which is why the path was copied out first.
    m_keeping.erase(keeping);
    KLOG_INFO(kCategory, QStringLiteral("Kept document saved to: %1").arg(quoted(path)));
    if (m_history) {
        m_history->noteSaved(intended);
        m_history->refresh();
    }
    tellSaved(intended, path);
}

void SaveRecovery::beginSessionEnd()
{
    // The flag comes first: it silences the not-saved notices and keeps scheduleRetry() from
    // starting the timer. retry() still looks at once, or right after the look under way.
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
    // This call replaces the look the timer was waiting for.
    m_retryTimer->stop();
    retryUnwritten();
    // Only one look runs at a time. A request made meanwhile is remembered, and several of them
    // lead to a single further look.
    if (m_pass != nullptr) {
        m_passAgain = true;
        return;
    }
    startPass();
}

// Each document only memory holds goes where it belongs when that folder can be written, else to the
// first place that can take it now.
void SaveRecovery::retryUnwritten()
{
    // Iterates over a copy, because entries are removed from m_unwritten inside the loop.
    const QList<QPointer<Document>> unwritten = m_unwritten;
    for (const QPointer<Document>& document : unwritten) {
        if (document.isNull()) {
            // Removes every entry whose document is gone, as they all compare equal to null.
            m_unwritten.removeAll(document);
            continue;
        }
        // An earlier attempt is still running, and its own signal will decide what happens next.
        if (document->isSaving())
            continue;
        const Keeping keeping = m_keeping.value(document);
        // The document stays in m_unwritten during this save and leaves it in documentSaved(), so
        // a failure cannot drop it from the list.
        if (SaveFailure::canWrite(QFileInfo(keeping.intended).absolutePath(), 0)) {
            document->saveAsync(keeping.intended);
            continue;
        }
        const QString held = RecoveryFolder::keep(keeping.intended);
        if (held.isEmpty())
            continue;
        m_unwritten.removeAll(document);
        KLOG_WARN(kCategory, QStringLiteral("Document held in memory for %1 is now kept: %2")
                                 .arg(quoted(keeping.intended), quoted(held)));
        // Only a capture still listed as told of is told of again, this time with its place on
        // disk instead of memory.
        if (!m_sessionEnding && toldOf(normalizedAbsolutePath(keeping.intended)) != m_told.end())
            tellNotSaved(document, keeping, held);
        document->saveAsync(held);
    }
}

QSet<QString> SaveRecovery::pathsBeingWritten() const
{
    QSet<QString> paths;
    for (const QString& target : std::as_const(m_saveTargets))
        paths.insert(QFileInfo(target).absoluteFilePath());
    return paths;
}

void SaveRecovery::startPass()
{
    const QString saveFolder = m_settings ? m_settings->saveDirectory() : QString();
    // A kept document being written is left for a later look.
    const QSet<QString> skipped = pathsBeingWritten();
    KLOG_DEBUG(kCategory, QStringLiteral("Looking at the kept documents"));
    // Starts empty for each look and collects the kept paths whose saves begin after the skip list
    // above was taken.
    m_writtenDuringPass.clear();
    // The offer belongs to the look that starts now. One requested while a look runs stays pending
    // and is shown with the following look.
    m_passOffers = std::exchange(m_offerPending, false);
    // A fresh flag for each look, so that cancelling an earlier one cannot stop this one.
    m_cancelled = std::make_shared<std::atomic_bool>(false);
    m_pass = new QFutureWatcher<RecoveryFolder::Pass>(this);
    connect(m_pass, &QFutureWatcher<RecoveryFolder::Pass>::finished, this, [this] {
        // The result is copied and m_pass cleared before takePass(), which may start the next look
        // or the timer; with m_pass still set, scheduleRetry() would return at once.
        const RecoveryFolder::Pass pass = m_pass->result();
        m_pass->deleteLater();
        m_pass = nullptr;
        takePass(pass);
    });
    // The worker gets copies of the folder, the skip list and the flag's pointer, so it reads no
    // member of this object. The future is set after connecting, so the finished signal is not
    // missed.
    m_pass->setFuture(QtConcurrent::run(&m_pool, [saveFolder, skipped, cancelled = m_cancelled] {
        return RecoveryFolder::moveWhereWritable(saveFolder, skipped, *cancelled);
    }));
}

// Runs with m_pass already null, whether it comes from the finished signal, endPass() or
// lastPass().
void SaveRecovery::takePass(const RecoveryFolder::Pass& pass)
{
    for (const RecoveryFolder::Held& held : pass.stayed) {
        if (!held.reason.isEmpty())
            KLOG_WARN(kCategory, QStringLiteral("Kept document %1 stays in the recovery folder: %2")
                                     .arg(quoted(held.path), Logger::quoted(held.reason)));
    }
    for (qsizetype i = 0; i < pass.moved.size(); ++i) {
        const RecoveryFolder::Moved& moved = pass.moved.at(i);
        if (i < kLoggedMovesPerPass)
            KLOG_INFO(kCategory, QStringLiteral("Kept document saved to: %1").arg(quoted(moved.moved)));
        // Looked up by the kept path, before setFilePath() below gives the document its new one.
        Document* document = openDocumentAt(moved.held);
        const QString held = normalizedAbsolutePath(moved.held);
        // The kept path was written again during the look. If that save still runs, the move is
        // noted and documentSaved() settles it at the end; if it has ended, the newer file is put
        // over the moved one now.
        if (m_writtenDuringPass.contains(held)) {
            if (Document* saving = documentSavingTo(moved.held)) {
                m_movedWhileSaving.insert(held, moved.moved);
                document = saving;
            } else {
                settleMoveDuringSave(moved.held, moved.moved);
            }
        }
        if (document) {
            document->setFilePath(moved.moved);
            // The document is where it belongs, so a later failure of its save is judged afresh
            // and not as a retry.
            m_keeping.remove(document);
        }
        tellSaved(moved.intended, moved.moved);
        if (m_history) {
            m_history->noteSaved(moved.intended);
            // The capture went to disk under another name, so the pending entry at the intended
            // path no longer stands for it.
            if (normalizedAbsolutePath(moved.moved) != normalizedAbsolutePath(moved.intended))
                m_history->removePendingEntry(moved.intended);
        }
    }
    // With 120 moves, the first 50 are logged by name and this line reports the other 70.
    if (pass.moved.size() > kLoggedMovesPerPass)
        KLOG_INFO(kCategory, QStringLiteral("%1 more kept documents saved to their folders")
                                 .arg(pass.moved.size() - kLoggedMovesPerPass));
    if (m_history && !pass.moved.isEmpty())
        m_history->refresh();
    // Replaces the whole list, including what documentSaved() appended during the look; that case
    // set m_passAgain, so another look picks those files up.
    m_held = pass.stayed;
    if (std::exchange(m_passOffers, false))
        showOffer(pass);
    emit passFinished();
    if (std::exchange(m_passAgain, false))
        startPass();
    else
        scheduleRetry(!pass.moved.isEmpty());
}

// The next look comes soon after one that moved something, else later each time, up to a limit.
void SaveRecovery::scheduleRetry(bool movedAny)
{
    if (m_sessionEnding || m_pass != nullptr)
        return;
    // Nothing is kept any more, so the timer rests and the next failure starts from the short
    // interval.
    if (m_held.isEmpty() && m_unwritten.isEmpty()) {
        m_retryTimer->stop();
        m_retryIntervalMs = kRetryIntervalMs;
        return;
    }
    if (movedAny)
        m_retryIntervalMs = kRetryIntervalMs;
    // A running timer is left as it is, so a series of failures cannot keep pushing the next look
    // further away.
    if (m_retryTimer->isActive())
        return;
    KLOG_DEBUG(kCategory, QStringLiteral("%1 kept document(s); next look in %2 ms")
                              .arg(m_held.size() + m_unwritten.size())
                              .arg(m_retryIntervalMs));
    m_retryTimer->start(m_retryIntervalMs);
    // The waits grow as 2, 4, 8, 16 and 32 seconds and then stay at 60, because doubling 32000
    // gives 64000, which is above the limit.
    m_retryIntervalMs = std::min(m_retryIntervalMs * 2, kLongestRetryIntervalMs);
}

// A capture deleted from the history while it was kept goes too, to the trash, where it can still be found.
void SaveRecovery::forgetDeleted(const QString& path)
{
    const QString deleted = normalizedAbsolutePath(path);
    for (const RecoveryFolder::Held& held : std::as_const(m_held)) {
        // The history reports the intended path, while the file itself lies at held.path, so the
        // match is made on the former and the deletion on the latter.
        if (normalizedAbsolutePath(held.intended) != deleted || !QFileInfo::exists(held.path))
            continue;
        const Document* document = openDocumentAt(held.path);
        // A file being written at this moment is left alone.
        if (document && document->isSaving())
            continue;
        if (QFile::moveToTrash(held.path)) {
            // The kept name is given up only once the file is really in the trash; after a failed
            // move it stays reserved.
            RecoveryFolder::release(held.path);
            KLOG_INFO(kCategory, QStringLiteral("Kept document deleted with its capture: %1").arg(quoted(held.path)));
        }
    }
    // m_held still lists the deleted files; the look started here brings back a fresh list.
    retry();
}

void SaveRecovery::offerKept()
{
    // Set before retry(), because startPass() picks it up. If a look is already under way, retry()
    // asks for another, and that one carries the offer.
    m_offerPending = true;
    retry();
}

void SaveRecovery::showOffer(const RecoveryFolder::Pass& pass)
{
    // Everything the look found, moved or not; the texts below count from this.
    const qsizetype before = pass.moved.size() + pass.stayed.size();
    if (before == 0)
        return;
    KLOG_INFO(kCategory, QStringLiteral("Recovery folder holds %1 document(s) from an earlier run; %2 saved now")
                             .arg(before)
                             .arg(pass.moved.size()));
    if (!m_windows)
        return;
    const QString saveFolder = shown(m_settings ? m_settings->saveDirectory() : QString());
    if (pass.stayed.isEmpty()) {
        // The first capture that had to take another name serves as the example in the text.
        const auto beside = std::find_if(pass.moved.cbegin(), pass.moved.cend(), [](const RecoveryFolder::Moved& moved) {
            return QFileInfo(moved.moved).fileName() != QFileInfo(moved.intended).fileName();
        });
        QString text;
        if (before == 1 && beside != pass.moved.cend())
            text = tr("A capture that an earlier run could not save over \u201c%1\u201d is now saved beside it in "
                      "\u201c%2\u201d, as \u201c%3\u201d.")
                       .arg(shown(QFileInfo(beside->intended).fileName()), shown(QFileInfo(beside->moved).absolutePath()),
                            shown(QFileInfo(beside->moved).fileName()));
        else if (before == 1)
            text = tr("A capture that an earlier run could not save is now saved in \u201c%1\u201d.")
                       .arg(shown(QFileInfo(pass.moved.first().moved).absolutePath()));
        else
            text = tr("%1 captures that an earlier run could not save are now saved in \u201c%2\u201d.")
                       .arg(before)
                       .arg(saveFolder);
        if (before > 1 && beside != pass.moved.cend())
            text += QLatin1Char(' ')
                    + tr("Those whose name was taken there are saved beside the file of their name, as \u201c%1\u201d is.")
                          .arg(shown(QFileInfo(beside->moved).fileName()));
        const QString title = before == 1 ? tr("Capture saved") : tr("Captures saved");
        // The action runs when the user presses the button, possibly much later, so the window
        // manager is checked again at that time.
        m_windows->showNotice(title, text, tr("Show"), [windows = m_windows] {
            if (windows)
                windows->showPreviewFolder();
        });
        return;
    }
    const QString newest = pass.stayed.constLast().path;
    QString text = pass.stayed.size() == 1
        ? tr("A capture could not be saved to its folder and is kept in \u201c%1\u201d. It is saved there as soon as "
             "the folder can be written.")
        : tr("%1 captures could not be saved to their folder and are kept in \u201c%2\u201d. They are saved there as "
             "soon as the folder can be written.")
              .arg(pass.stayed.size());
    // arg() fills the lowest placeholder left. For one capture that is %1; for three, the count
    // has already taken %1, so the folder goes into %2.
    text = text.arg(shown(QFileInfo(newest).absolutePath()));
    if (pass.moved.size() == 1)
        text += QLatin1Char(' ') + tr("One more is now saved in \u201c%1\u201d.").arg(saveFolder);
    else if (pass.moved.size() > 1)
        text += QLatin1Char(' ') + tr("%1 more are now saved in \u201c%2\u201d.").arg(pass.moved.size()).arg(saveFolder);
    m_windows->showNotice(pass.stayed.size() == 1 ? tr("Capture kept") : tr("Captures kept"), text, tr("Open"),
                          [windows = m_windows, newest] {
                              if (windows)
                                  windows->openFileDocument(newest);
                          });
}

// The order matters: the timer and the look stop first, running saves get their time, documents in
// memory get one more try, and the last look comes when those saves have ended or run out of time.
// Returns the number of captures lost.
int SaveRecovery::finish()
{
    m_sessionEnding = true;
    m_retryTimer->stop();
    endPass();
    // One deadline covers both waits, so together they take about 15 seconds at most: if the first
    // uses 10, the second has 5.
    const QDeadlineTimer deadline(kQuitSaveWaitMs);
    waitForSaves(deadline);
    // Saves that failed during the first wait may have ended up in memory, so this comes after it.
    retryUnwritten();
    waitForSaves(deadline);
    // One asked for while the saves ran ends first.
    endPass();
    lastPass();
    return countLost();
}

// The look under way stops after the document it is moving.
void SaveRecovery::endPass()
{
    if (m_pass == nullptr)
        return;
    *m_cancelled = true;
    m_pass->waitForFinished();
    const RecoveryFolder::Pass pass = m_pass->result();
    // Deleting the watcher drops its finished signal if that was not delivered yet, so the result
    // is taken once, below.
    delete m_pass;
    m_pass = nullptr;
    // Cleared so that takePass() does not start another look.
    m_passAgain = false;
    takePass(pass);
}

// A failed save is kept elsewhere meanwhile, which is waited for too.
void SaveRecovery::waitForSaves(const QDeadlineTimer& deadline)
{
    if (m_saveTargets.isEmpty() || deadline.hasExpired())
        return;
    KLOG_INFO(kCategory, QStringLiteral("Waiting for %1 save(s) before quitting").arg(m_saveTargets.size()));
    // A local event loop lets the saves' signals arrive while this call waits; it ends with the
    // last save or at the deadline, whichever is first.
    QEventLoop loop;
    connect(this, &SaveRecovery::savesEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(int(deadline.remainingTime()), &loop, &QEventLoop::quit);
    loop.exec();
}

// What the places hold goes where it belongs if that can take it now; nothing is written meanwhile.
void SaveRecovery::lastPass()
{
    const QString saveFolder = m_settings ? m_settings->saveDirectory() : QString();
    const QSet<QString> skipped = pathsBeingWritten();
    // The worker may use these locals by reference, since result() blocks until it is done. The
    // flag stays false, so this look is not cut short.
    const std::atomic_bool cancelled = false;
    takePass(QtConcurrent::run(&m_pool, [&] {
                 return RecoveryFolder::moveWhereWritable(saveFolder, skipped, cancelled);
             }).result());
}

// Each capture that only memory holds, or whose first save never ended, is lost; each is logged.
int SaveRecovery::countLost() const
{
    const QString places = RecoveryFolder::places().join(QStringLiteral(", "));
    // Holds each document once, since one may be listed in m_unwritten and also have a save
    // running.
    QSet<const Document*> lost;
    for (const QPointer<Document>& document : std::as_const(m_unwritten)) {
        if (document.isNull() || lost.contains(document))
            continue;
        lost.insert(document);
        KLOG_ERROR(kCategory, QStringLiteral("Capture lost: no folder could take it, neither %1 nor any of %2")
                                  .arg(quoted(m_keeping.value(document).intended), Logger::quoted(places)));
    }
    for (auto it = m_saveTargets.cbegin(); it != m_saveTargets.cend(); ++it) {
        const Document* document = it.key();
        // A document saved before still has its earlier file, and one without a capture model is
        // no capture; neither is counted.
        if (document->isSaved() || !document->captureModel() || lost.contains(document))
            continue;
        lost.insert(document);
        KLOG_ERROR(kCategory, QStringLiteral("Capture lost: its save to %1 had not ended when the program quit")
                                  .arg(quoted(it.value())));
    }
    return int(lost.size());
}
