/*
 * Undoes a capture in progress and tells the user about capture errors. handle() records the
 * cancellation, stops the running work, hides the capture windows and closes the document last.
 * connectModelError() turns an error of a document's capture model into a lifecycle cancel and a
 * notice.
 */
#include "capturecancellation.h"

#include "analyticsevents.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "captureutility.h"
#include "document.h"
#include "documentmanager.h"
#include "scrollsession.h"
#include "windowmanager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

namespace {

// What the user reads of a capture model's error.
QString failureNotice(const QString& error)
{
    // The engine names the window by its id, which tells the user nothing.
    if (error.startsWith(QLatin1String("Window capture failed")))
        return QCoreApplication::translate("CaptureCancellation", "Capture failed: the window could not be captured; it may have been closed.");
    return QCoreApplication::translate("CaptureCancellation", "Capture failed: %1").arg(error);
}

} // namespace

CaptureCancellation::CaptureCancellation(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

void CaptureCancellation::handle(QObject* owner) const
{
    // Null when the owner is no Document; the document steps are then skipped. The QPointer also
    // notices a document deleted by the calls in between.
    const QPointer<Document> document(qobject_cast<Document*>(owner));
    CaptureUtility::instance()->restoreDefaultCursor();

    CaptureInitializer* initializer = m_services.initializer;
    QVariantMap properties;
    // Mode and stage have to be read before clearCaptureInfo() below. Empty values are left out of
    // the event.
    if (!initializer->captureMode().isEmpty())
        properties.insert(AnalyticsEvents::KeyMode, initializer->captureMode());
    if (!initializer->captureStage().isEmpty())
        properties.insert(AnalyticsEvents::KeyStage, initializer->captureStage());
    m_services.record(AnalyticsEvents::CaptureCancelled, properties);
    initializer->clearCaptureInfo();

    if (document && document->captureModel())
        document->captureModel()->cancelCapture();
    if (m_services.scrollSession)
        m_services.scrollSession->cancel();
    if (auto* hud = qobject_cast<QWindow*>(m_services.scrollingCaptureRoot.data()))
        hud->hide();
    m_services.windowManager->hideWindow(WindowManager::WindowType::Capture);
    m_services.windowManager->notifyCaptureCancelled();
    if (document)
        m_services.documentManager->closeDocument(document);
}

void CaptureCancellation::connectModelError(CaptureLifecycle* lifecycle, Document* document, WindowManager* windows)
{
    // Without a document or a model there is nothing to connect.
    CaptureModel* model = document ? document->captureModel() : nullptr;
    if (model == nullptr)
        return;
    QObject::connect(model, &CaptureModel::errorOccurred, lifecycle,
                     [lifecycle, guarded = QPointer<Document>(document), windows = QPointer<WindowManager>(windows)](
                         const QString& error) {
                         // An error from a document that no longer owns the capture must not
                         // cancel a newer one. Testing guarded first keeps a deleted document from
                         // matching a null owner.
                         if (guarded && lifecycle->owner() == guarded)
                             lifecycle->cancel();
                         // The notice appears even when nothing was cancelled.
                         if (windows)
                             windows->flashNotice(failureNotice(error));
                     });
}
