/*
 * Ties signals of the document manager, the window manager, the platform and the single-instance
 * handler to small reactions: analytics events, log lines, windows shown and caches emptied.
 * Lambdas that call back into the class hold a copy of the whole object, so the connections do not
 * need the object they were made from, only the services its pointers name. Handlers run as direct
 * calls, inside the emitting call. Closing a document follows an order: references to its data are
 * dropped before the data itself is cleared.
 */
#include "shelleventhandlers.h"

#include "analyticsevents.h"
#include "assetmanager.h"
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "captureimageprovider.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "crossplatformmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentmanager.h"
#include "logger.h"
#include "mediaimageprovider.h"
#include "singleinstanceprotocolhandler.h"
#include "supportedfiles.h"
#include "textdetectioncache.h"
#include "windowmanager.h"

#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include <utility>

namespace {

const QString kCategory = QStringLiteral("Main");

}

// m_services is declared before m_wiring, so it is initialized first and copies the services while
// they are still whole; m_wiring then takes them by move. Swapping the two declarations in the
// header would leave m_services with a moved-from value. The two raw pointers are kept but not
// owned.
ShellEventHandlers::ShellEventHandlers(CaptureFlowServices services, MediaImageProvider* mediaImageProvider,
                                       TextDetectionCache* textDetectionCache)
    : m_services(services)
    , m_wiring(std::move(services))
    , m_mediaImageProvider(mediaImageProvider)
    , m_textDetectionCache(textDetectionCache)
{
}

// Each sender is also the context object, so a connection ends when its sender is destroyed. Call
// this once: a second call would connect everything again, and each handler would then run twice
// per signal.
void ShellEventHandlers::connectOpenRequests(SingleInstanceProtocolHandler* singleInstance) const
{
    DocumentManager* documents = m_services.documentManager;
    WindowManager* windows = m_services.windowManager;
    CrossPlatformManager* platform = m_services.platform;
    QObject::connect(documents, &DocumentManager::documentLoaded, documents,
                     [handlers = *this](Document* document) { handlers.documentLoaded(document); },
                     Qt::DirectConnection);
    QObject::connect(documents, &DocumentManager::documentLoadError, documents,
                     [handlers = *this](const QString& message) { handlers.documentLoadError(message); },
                     Qt::DirectConnection);
    QObject::connect(windows, &WindowManager::openDocumentRequested, windows,
                     [handlers = *this](const QString& filePath) { handlers.openRequested(filePath); },
                     Qt::DirectConnection);
    // Null is allowed and leaves out just the forwarded files, raise requests and refusals; the
    // other connections are made either way.
    if (singleInstance) {
        QObject::connect(singleInstance, &SingleInstanceProtocolHandler::fileOpenRequested, singleInstance,
                         [handlers = *this](const QString& filePath) { handlers.fileOpenRequested(filePath); },
                         Qt::DirectConnection);
        // No Dock here: another launch asking for the program is the way back in.
        QObject::connect(singleInstance, &SingleInstanceProtocolHandler::raiseRequested, singleInstance,
                         [windows] { windows->showQuickAccessPanelOrRaiseEditor(); }, Qt::DirectConnection);
        // The reason is a clause without a capital or full stop, such as "the 3 requests do not
        // fit among ...", because it is set into the notice's own sentence after the colon.
        QObject::connect(singleInstance, &SingleInstanceProtocolHandler::requestsRefused, singleInstance,
                         [windows](const QString& reason) {
                             windows->showNotice(QObject::tr("Files not opened"),
                                                 QObject::tr("Kestrelio could not take more files to open: %1.").arg(reason));
                         }, Qt::DirectConnection);
    }
    QObject::connect(platform, &CrossPlatformManager::appIconActivated, platform,
                     [windows] { windows->showQuickAccessPanelOrRaiseEditor(); }, Qt::DirectConnection);
}

void ShellEventHandlers::connectDocumentChanges() const
{
    DocumentManager* documents = m_services.documentManager;
    // The handler reads the document through its bare pointer, so it has to run within the signal:
    // a queued call could arrive after the document was deleted.
    QObject::connect(documents, &DocumentManager::documentClosed, documents,
                     [handlers = *this](Document* document) { handlers.documentClosed(document); },
                     Qt::DirectConnection);
    QObject::connect(documents, &DocumentManager::currentDocumentChanged, documents,
                     [handlers = *this] { handlers.currentDocumentChanged(); }, Qt::DirectConnection);
}

void ShellEventHandlers::connectPlatformOutcomes() const
{
    CrossPlatformManager* platform = m_services.platform;
    QObject::connect(platform, &CrossPlatformManager::permissionGranted, platform, [] {
        KLOG_INFO(kCategory, QStringLiteral("Screen recording permission granted!"));
    }, Qt::DirectConnection);
    QObject::connect(platform, &CrossPlatformManager::permissionRevoked, platform, [] {
        KLOG_WARN(kCategory, QStringLiteral("Screen recording permission revoked!"));
    }, Qt::DirectConnection);
    QObject::connect(platform, &CrossPlatformManager::captureCompleted, platform, [](const QImage& image) {
        KLOG_DEBUG(kCategory, QStringLiteral("Platform capture completed: %1x%2").arg(image.width()).arg(image.height()));
    }, Qt::DirectConnection);
    // The three outcomes above are only logged; this one leads on to a handler that can end a
    // capture.
    QObject::connect(platform, &CrossPlatformManager::captureError, platform,
                     [handlers = *this](const QString& error) { handlers.captureError(error); },
                     Qt::DirectConnection);
}

void ShellEventHandlers::documentLoaded(Document* document) const
{
    m_wiring.connectDocumentAnalytics(document);
    CaptureModel* capture = document ? document->captureModel() : nullptr;
    // Without a capture model no opened event is recorded, though the analytics wiring above has
    // been done by then.
    if (capture == nullptr)
        return;
    const CompositionModel* composition = document->compositionModel();
    const AssetManager* assets = document->assetManager();
    // Missing parts count as empty. A document with 3 frames but neither a composition model nor
    // an asset manager is reported with "0" annotations, "3" frames and "false" for assets.
    m_services.record(AnalyticsEvents::DocumentOpened,
                      {{AnalyticsEvents::KeyAnnotationCount, QString::number(composition ? composition->annotationCount() : 0)},
                       {AnalyticsEvents::KeyFrameCount, QString::number(capture->frameCount())},
                       {AnalyticsEvents::KeyHasAssets,
                        assets && assets->hasAssets() ? QStringLiteral("true") : QStringLiteral("false")}});
}

void ShellEventHandlers::documentLoadError(const QString& message) const
{
    m_services.record(AnalyticsEvents::DocumentLoadFailed, {{AnalyticsEvents::KeyMessage, message}});
    m_services.windowManager->showDocumentLoadError(message);
}

void ShellEventHandlers::openRequested(const QString& filePath) const
{
    DocumentManager* documents = m_services.documentManager;
    // An image path gives a new document made from that image; any other path is loaded as a
    // stored document. A null result opens no editor here.
    Document* document = SupportedFiles::isSupportedImagePath(filePath) ? documents->createDocumentFromImage(filePath)
                                                                        : documents->loadDocument(filePath);
    if (document)
        m_services.windowManager->showDocumentInEditor(document, QRect());
}

// A document already open is brought to the front, not loaded again.
void ShellEventHandlers::fileOpenRequested(const QString& filePath) const
{
    // Only the current document is compared, and by the exact text of its path. Forwarded paths
    // have been made absolute by the sending launch, so "/tmp/a.png" matches when filePath() is
    // spelled the same way.
    if (Document* current = m_services.documentManager->currentDocument(); current && current->filePath() == filePath) {
        KLOG_INFO(kCategory, QStringLiteral("Document already open, raising it: %1").arg(Logger::quoted(filePath)));
        m_services.windowManager->showDocumentInEditor(current, QRect());
        return;
    }
    KLOG_INFO(kCategory, QStringLiteral("Opening document from file event: %1").arg(Logger::quoted(filePath)));
    m_services.windowManager->openFileDocument(filePath);
}

void ShellEventHandlers::documentClosed(Document* document) const
{
    if (document == nullptr)
        return;
    KLOG_INFO(kCategory, QStringLiteral("Document closed: %1 - cleaning up heavy data")
                             .arg(Logger::quoted(document->title())));
    const QString filePath = document->filePath();
    // With no file on disk at this path, a pending history entry would lead nowhere, so it goes
    // together with its thumbnail. When the file exists both stay, and an empty path is not looked
    // up at all.
    if (!filePath.isEmpty() && !QFileInfo::exists(filePath)) {
        m_services.captureHistory->removePendingEntry(filePath);
        m_services.captureHistoryImageProvider->clearPendingThumbnail(filePath);
    }
    // The id is read before the model is cleared further down. It is written without braces, the
    // form in which it has to occur in the image provider's keys to match.
    CaptureModel* capture = document->captureModel();
    if (capture)
        m_services.captureImageProvider->removeMatching(capture->captureId().toString(QUuid::WithoutBraces));
    AssetManager* assets = document->assetManager();
    // Detaches the provider only from this document's manager; if it already serves another
    // document, it is left alone. This comes before assets->clear(), so that the provider does not
    // keep pointing at an emptied manager, or later at a deleted one.
    if (assets && m_mediaImageProvider && m_mediaImageProvider->assetManager() == assets) {
        m_mediaImageProvider->setAssetManager(nullptr);
        KLOG_DEBUG(kCategory, QStringLiteral("Cleared MediaImageProvider reference"));
    }
    if (capture) {
        capture->clear();
        KLOG_DEBUG(kCategory, QStringLiteral("Cleared CaptureModel frames (~1.5GB)"));
    }
    if (DocumentCommandStack* commands = document->commandStack()) {
        commands->clear();
        KLOG_DEBUG(kCategory, QStringLiteral("Cleared DocumentCommandStack"));
    }
    if (assets) {
        assets->clear();
        KLOG_DEBUG(kCategory, QStringLiteral("Cleared AssetManager cache"));
    }
    KLOG_INFO(kCategory, QStringLiteral("Document heavy data cleanup complete"));
}

void ShellEventHandlers::currentDocumentChanged() const
{
    // The cache is used without a check and must not be null, unlike the media image provider,
    // which documentClosed() tests first. Clearing it at each change keeps text found in one
    // document from being served for the next.
    m_textDetectionCache->clear();
    KLOG_DEBUG(kCategory, QStringLiteral("Cleared TextDetectionCache (current document changed)"));
}

void ShellEventHandlers::captureError(const QString& error) const
{
    m_services.record(AnalyticsEvents::ErrorOccurred,
                      {{AnalyticsEvents::KeyType, AnalyticsEvents::ValCaptureFailed}, {AnalyticsEvents::KeyMessage, error}});
    KLOG_ERROR(kCategory, QStringLiteral("Platform capture error: %1").arg(error));
    // The wording of the error decides: "Permission denied" matches in spite of its capital and
    // goes on, while "No frame received" ends here, recorded and logged.
    if (!error.contains(QLatin1String("permission"), Qt::CaseInsensitive))
        return;
    KLOG_WARN(kCategory, QStringLiteral("Permission error detected, canceling capture and showing permissions window"));
    // Cancelled first, so that the permissions window does not open in the middle of a capture
    // still under way.
    m_services.lifecycle->cancel();
    m_services.windowManager->showPermissionsWindow(QString());
}
