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

#include <QPointer>
#include <QWindow>

CaptureCancellation::CaptureCancellation(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

void CaptureCancellation::handle(QObject* owner) const
{
    const QPointer<Document> document(qobject_cast<Document*>(owner));
    CaptureUtility::instance()->restoreDefaultCursor();

    CaptureInitializer* initializer = m_services.initializer;
    QVariantMap properties;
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

void CaptureCancellation::connectModelError(CaptureLifecycle* lifecycle, Document* document)
{
    CaptureModel* model = document ? document->captureModel() : nullptr;
    if (model == nullptr)
        return;
    QObject::connect(model, &CaptureModel::errorOccurred, lifecycle,
                     [lifecycle, guarded = QPointer<Document>(document)] {
                         if (guarded && lifecycle->owner() == guarded)
                             lifecycle->cancel();
                     });
}
