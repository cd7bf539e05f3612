/*
 * Keeps the list of open documents and the current one, and gathers their signals into a few state
 * signals. A document is made by newDocument, filled if it comes from a file, and only then passed
 * to adopt, which connects it, lists it and makes it current; a failed load is deleted before that
 * step. Closing goes the other way: the current document is cleared, remove takes it off the list,
 * documentClosed goes out, and the deletion is left to the event loop. The busy and close answers
 * are worked out afresh from the documents and the export activity on each call.
 */
#include "documentmanager.h"

#include "capturemodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentlimits.h"
#include "documentsavecache.h"
#include "documentserializer.h"
#include "exportactivity.h"
#include "imagefilecheck.h"
#include "logger.h"
#include "scratchspace.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("DocumentManager");

}

DocumentManager::DocumentManager(CrossPlatformManager* platform, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_saveCache(std::make_shared<DocumentSaveCache>())
{
    // What crashed or killed runs left behind: their frame folders and other scratch folders, and temporaries of
    // interrupted saves.
    ScratchSpace::removeAbandoned();
    const QString captures = DocumentSerializer::getDefaultCapturesDirectory();
    // Asking also marks the folder in the shared cache, so whoever asks that cache about it later
    // is told it has been looked through.
    if (!captures.isEmpty() && m_saveCache->markLookedThrough(captures))
        DocumentSerializer::removeStaleTemporaries(captures);
    KLOG_INFO(kCategory, QStringLiteral("DocumentManager initialized"));
}

DocumentManager::~DocumentManager()
{
    // Cleared first, so the export activity is told that no document is active before the closing
    // starts.
    setCurrentDocument(nullptr);
    closeAllDocuments();
    KLOG_INFO(kCategory, QStringLiteral("DocumentManager destroyed"));
}

// The capture model is made without a parent; the document takes it over.
Document* DocumentManager::newDocument()
{
    auto* document = new Document(new CaptureModel(m_platform, nullptr), this);
    document->shareSaveCache(m_saveCache);
    return document;
}

Document* DocumentManager::createDocument()
{
    Document* document = newDocument();
    // Adopted before the signal, so listeners find the document already listed and current.
    adopt(document);
    KLOG_INFO(kCategory, QStringLiteral("Created new document: %1").arg(Logger::quoted(document->title())));
    emit documentCreated(document);
    return document;
}

Document* DocumentManager::loadDocument(const QString& path)
{
    KLOG_INFO(kCategory, QStringLiteral("Loading document from: %1").arg(Logger::quoted(path)));
    Document* document = newDocument();
    // Declared outside the block because the serializer's error handler writes to it by reference,
    // and it is still read after the serializer is gone.
    QString lastError;
    bool loaded = false;
    {
        DocumentSerializer serializer;
        connect(&serializer, &DocumentSerializer::warning, this, &DocumentManager::documentLoadWarning);
        connect(&serializer, &DocumentSerializer::error, this,
                [this, &lastError](const QString& message, const QString& source) {
                    lastError = message;
                    emit documentLoadError(message, source);
                });
        loaded = serializer.loadDocument(document, path);
    }
    if (!loaded) {
        // A failure that reported nothing still gives listeners one error, so no load fails
        // silently.
        if (lastError.isEmpty()) {
            lastError = QStringLiteral("Unknown error loading document");
            emit documentLoadError(lastError, QStringLiteral("DocumentSerializer"));
        }
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load document: %1").arg(lastError));
        // Not adopted yet, so it is in no list and nothing here is connected to it; it can go at
        // once instead of through closeDocument.
        delete document;
        return nullptr;
    }
    // Restoring the title and dimensions went through the command stack; the history starts here.
    document->commandStack()->clear();
    adopt(document);
    // Comes after adopt, so a change of the dirty state made here is passed on to listeners.
    document->markAsClean();
    KLOG_INFO(kCategory, QStringLiteral("Loaded document successfully: %1").arg(Logger::quoted(document->title())));
    emit documentLoaded(document);
    return document;
}

Document* DocumentManager::createDocumentFromImage(const QString& path)
{
    KLOG_INFO(kCategory, QStringLiteral("Creating document from image: %1").arg(Logger::quoted(path)));
    // A cut file decodes with its missing part blank, or fails only once a worker decodes it.
    const ImageFileCheck::Finding check = ImageFileCheck::check(path);
    // Only the header is read before the size is known to fit: a few bytes can declare any size. A file
    // far larger than its image goes to no reader, which would keep the segments it reads.
    const QSize size = check.excess ? QSize() : QImageReader(path).size();
    const QString name = Logger::quoted(QFileInfo(path).fileName());
    const QString unreadable = QStringLiteral("The image %1 cannot be opened: its pixels cannot be read").arg(name);
    // The order decides which message is shown: a size past the limits first, then damage, then an
    // unreadable header. A cut file of 20000x100 is thus refused for its size. With excess set the
    // size stays invalid, which leaves the damage text or, without one, the unreadable text.
    QString refusal = size.isValid() ? DocumentLimits::imageRefusal(size) : QString();
    if (refusal.isEmpty()) {
        if (!check.damage.isEmpty())
            refusal = QStringLiteral("The image %1 cannot be opened: %2").arg(name, check.damage);
        else if (!size.isValid())
            refusal = unreadable;
    }
    if (!refusal.isEmpty()) {
        KLOG_ERROR(kCategory, QStringLiteral("Refusing image %1: %2").arg(Logger::quoted(path), refusal));
        emit documentLoadError(refusal, QStringLiteral("DocumentManager"));
        return nullptr;
    }
    Document* document = newDocument();
    if (!document->captureModel()->setImageFile(path)) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to load image: %1").arg(Logger::quoted(path)));
        emit documentLoadError(unreadable, QStringLiteral("DocumentManager"));
        delete document;
        return nullptr;
    }
    // A large image is decoded by a worker once the document shows: one it cannot decode leaves the
    // document read-protected, saying so, and its save finds no frame file to write.
    connect(document->captureModel(), &CaptureModel::importError, document,
            [document, name] { document->setLoadDamage({QStringLiteral("The pixels of the image %1 cannot be read").arg(name)}); });
    document->setIsImportedImage(true);
    // Only the last suffix is dropped: shot.v2.png becomes shot.v2.
    document->setTitle(QFileInfo(path).completeBaseName());
    adopt(document);
    KLOG_INFO(kCategory, QStringLiteral("Created document from image: %1").arg(Logger::quoted(document->title())));
    emit documentLoaded(document);
    return document;
}

// Takes a finished document under management. The connections come first, so that changes caused
// by the steps after them are passed on, and the append must come before setCurrentDocument, which
// refuses a document that is not in the list.
void DocumentManager::adopt(Document* document)
{
    connect(document, &Document::documentClosed, this, [this, document] { forgetDestroyed(document); });
    connect(document, &Document::isDirtyChanged, this, &DocumentManager::emitStateChanged);
    connect(document, &Document::isCapturingThumbnailChanged, this, &DocumentManager::emitStateChanged);
    connect(document, &Document::isSavingChanged, this, &DocumentManager::emitStateChanged);
    if (CaptureModel* capture = document->captureModel())
        connect(capture, &CaptureModel::isCapturingChanged, this, &DocumentManager::emitStateChanged);
    // A save error is kept until the same document starts its next save or leaves the list;
    // closeStatus reports it in between.
    connect(document, &Document::documentSaveStarted, this, [this, document] {
        m_saveErrors.remove(document);
        emitStateChanged();
    });
    connect(document, &Document::documentSaveError, this, [this, document](const QString& message) {
        m_saveErrors.insert(document, message);
        emitStateChanged();
    });
    m_documents.append(document);
    emitStateChanged();
    setCurrentDocument(document);
}

// Document emits documentClosed from its destructor; one closed here is no longer held by then.
void DocumentManager::forgetDestroyed(Document* document)
{
    if (!m_documents.contains(document))
        return;
    // The steps of closeDocument without its busy test and without deleteLater, since the
    // destructor is already running and cannot be refused.
    if (document == m_currentDocument)
        setCurrentDocument(nullptr);
    remove(document);
    KLOG_INFO(kCategory, QStringLiteral("Document destroyed while open: %1").arg(Logger::quoted(document->title())));
    emit documentClosed(document);
}

// All the signals go out on any change, without comparing old and new values; listeners have to
// read the state again.
void DocumentManager::emitStateChanged()
{
    emit isBusyChanged();
    emit busyReasonChanged();
    emit documentStateChanged();
}

// Null is accepted and means that no document is current. Any other pointer must be in the list,
// which keeps m_currentDocument either null or managed at the time it is set.
void DocumentManager::setCurrentDocument(Document* document)
{
    if (document == m_currentDocument)
        return;
    if (document && !m_documents.contains(document)) {
        KLOG_WARN(kCategory, QStringLiteral("Attempting to set current document that is not managed"));
        return;
    }
    m_currentDocument = document;
    KLOG_INFO(kCategory, QStringLiteral("Current document changed to: %1")
                             .arg(document ? Logger::quoted(document->title()) : QStringLiteral("none")));
    // Told before the signal, so that listeners to currentDocumentChanged find the export activity
    // on the same document.
    if (m_exportManager)
        m_exportManager->setActiveDocument(document);
    emit currentDocumentChanged(document);
}

// Returns false and changes nothing when the document is not held, or is still saving or grabbing
// its thumbnail. A refused close is not queued: the caller has to ask again.
bool DocumentManager::closeDocument(Document* document)
{
    if (!document || !m_documents.contains(document)) {
        KLOG_WARN(kCategory, QStringLiteral("Attempting to close invalid or unmanaged document"));
        return false;
    }
    if (document->isSaving() || document->isCapturingThumbnail()) {
        KLOG_WARN(kCategory, QStringLiteral("Refusing to close a document while capture finalization or saving is active"));
        return false;
    }
    // Done while the document is still listed, so no listener sees a current document that is
    // missing from the list.
    if (document == m_currentDocument)
        setCurrentDocument(nullptr);
    remove(document);
    KLOG_INFO(kCategory, QStringLiteral("Closed document: %1").arg(Logger::quoted(document->title())));
    emit documentClosed(document);
    // Deferred, so the document outlives this call and any of its own handlers further up the
    // stack. When its destructor emits documentClosed later, forgetDestroyed no longer finds it
    // and does nothing.
    document->deleteLater();
    return true;
}

void DocumentManager::remove(Document* document)
{
    m_documents.removeOne(document);
    // The errors are keyed by address, and a later document may be given the same one; a leftover
    // entry would then show up as its error.
    m_saveErrors.remove(document);
    emitStateChanged();
    if (m_documents.isEmpty())
        emit allDocumentsClosed();
}

bool DocumentManager::closeCurrentDocument()
{
    if (!m_currentDocument) {
        KLOG_WARN(kCategory, QStringLiteral("No current document to close"));
        return false;
    }
    return closeDocument(m_currentDocument);
}

bool DocumentManager::closeAllDocuments()
{
    KLOG_INFO(kCategory, QStringLiteral("Closing all documents"));
    bool allClosed = true;
    // A copy, because closeDocument takes entries out of m_documents during the loop.
    const QList<Document*> documents = m_documents;
    // The call stands before the && so that one refusal does not keep the remaining documents from
    // being closed.
    for (Document* document : documents)
        allClosed = closeDocument(document) && allClosed;
    // With no document open the loop does nothing and this signal still goes out.
    if (allClosed)
        emit allDocumentsClosed();
    return allClosed;
}

// The list is searched before the pointer is followed, so a pointer to a document already gone
// gives false. A document that was not saved is not eligible, even when it has no changes.
bool DocumentManager::isEligibleForAutoClose(Document* document) const
{
    return document && m_documents.contains(document) && document->isSaved() && !document->isDirty()
           && !document->isSaving() && !document->isCapturingThumbnail() && !document->awaitsFinalFrames();
}

void DocumentManager::detachEditorDocument(Document* document)
{
    if (!document || !m_documents.contains(document))
        return;
    if (document == m_currentDocument)
        setCurrentDocument(nullptr);
    // setCurrentDocument emits signals, and a handler may have closed the document, so the list is
    // asked again. A document that is not eligible stays open without being current.
    if (m_documents.contains(document) && isEligibleForAutoClose(document))
        closeDocument(document);
}

Document* DocumentManager::getFirstDirtyDocument() const
{
    // Goes in list order, so the document adopted earliest comes first; null means nothing is
    // unsaved.
    for (Document* document : m_documents) {
        if (document->isDirty())
            return document;
    }
    return nullptr;
}

bool DocumentManager::isCapturing(const Document* document)
{
    const CaptureModel* capture = document->captureModel();
    return capture && capture->isCapturing();
}

bool DocumentManager::isExportRunning() const
{
    return m_exportManager && m_exportManager->isExporting();
}

bool DocumentManager::isCaptureInProgress() const
{
    return std::any_of(m_documents.cbegin(), m_documents.cend(), isCapturing);
}

bool DocumentManager::isBusy() const
{
    if (isCaptureInProgress())
        return true;
    for (Document* document : m_documents) {
        if (document->isSaving() || document->isCapturingThumbnail())
            return true;
    }
    return isExportRunning();
}

QString DocumentManager::busyReason() const
{
    // A running capture in any document outranks saving, and saving outranks an export. Among
    // several documents at work, the first in the list supplies the text.
    if (isCaptureInProgress())
        return tr("Capture in progress...");
    for (Document* document : m_documents) {
        CaptureModel* capture = document->captureModel();
        if (capture && capture->captureFinalizationPending())
            return tr("Finishing capture...");
        if (document->isSaving() || document->isCapturingThumbnail())
            return tr("Saving document...");
    }
    if (isExportRunning())
        return tr("Exporting image...");
    return {};
}

// Null asks about every open document, a pointer about that one alone. A pointer that is not held
// leaves the list of candidates empty and is never followed, so the answer is idle, with a count
// of 0.
QVariantMap DocumentManager::closeStatus(Document* document) const
{
    bool busy = false;
    QString reason;
    int dirtyCount = 0;
    QString error;
    bool canCloseInBackground = false;

    QList<Document*> considered;
    if (!document)
        considered = m_documents;
    else if (m_documents.contains(document))
        considered = {document};
    if (document && m_documents.contains(document))
        canCloseInBackground = document->canContinueInitialSaveInBackground() && document->captureModel()
                               && !isCapturing(document);

    for (Document* candidate : std::as_const(considered)) {
        if (candidate->isDirty())
            ++dirtyCount;
        // Only the first error in list order is reported, under its document's title, while the
        // dirty count goes on over all candidates.
        if (error.isEmpty() && m_saveErrors.contains(candidate))
            error = candidate->displayTitle() + QStringLiteral(": ") + m_saveErrors.value(candidate);
        const bool capturing = isCapturing(candidate);
        if (candidate->isSaving() || candidate->isCapturingThumbnail() || capturing) {
            busy = true;
            // The first busy document sets the reason. If one is saving and the next is capturing,
            // the text speaks of saving.
            if (reason.isEmpty()) {
                CaptureModel* capture = candidate->captureModel();
                reason = capturing || (capture && capture->captureFinalizationPending())
                             ? tr("Finishing capture\u2026")
                             : tr("Saving your changes\u2026");
            }
        }
    }
    // The export activity is handed the current document, so an export concerns a question about
    // all documents or about that one. It also overrules closing in the background, whatever the
    // document itself allows.
    if (isExportRunning() && (!document || document == m_currentDocument)) {
        busy = true;
        if (reason.isEmpty())
            reason = tr("Exporting image\u2026");
        canCloseInBackground = false;
    }
    return {{QStringLiteral("busy"), busy},
            {QStringLiteral("busyReason"), reason},
            {QStringLiteral("dirtyCount"), dirtyCount},
            {QStringLiteral("error"), error},
            {QStringLiteral("canCloseInBackground"), canCloseInBackground}};
}

void DocumentManager::setExportManager(ExportActivity* exportManager)
{
    // Held in a QPointer: once the export activity is destroyed this reads as null, and
    // isExportRunning gives false.
    m_exportManager = exportManager;
    if (!exportManager)
        return;
    connect(exportManager, &ExportActivity::isExportingChanged, this, &DocumentManager::emitStateChanged);
    // Documents may be open before the export activity is set, so it is given the current one now
    // and not only at the next change.
    exportManager->setActiveDocument(m_currentDocument);
}
