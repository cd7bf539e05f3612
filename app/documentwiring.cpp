/*
 * Ties a document to the services around it purely by signal connections, so the later work
 * happens in lambdas. Saving drives most of it: a completed save refreshes the history, and a
 * successful one is recorded and may then close the document through autoCloseSaved(). The lambdas
 * own copies of the services or of the whole wiring, and those copies share one handle to the
 * latest showEditor connection.
 */
#include "documentwiring.h"

#include "analyticsevents.h"
#include "annotationcreatedevent.h"
#include "assetmanager.h"
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "capturemodel.h"
#include "compositionmodel.h"
#include "document.h"
#include "documentcommandstack.h"
#include "documentmanager.h"
#include "logger.h"
#include "windowmanager.h"

#include <QRect>

namespace {
const QString kCategory = QStringLiteral("Main");
}

// Members initialise in declaration order, m_services first, so the copy is taken before the
// parameter is moved from.
DocumentWiring::DocumentWiring(CaptureFlowServices services)
    : m_services(services)
    , m_postCaptureStep(std::move(services))
{
}

void DocumentWiring::wireCreatedDocument(Document* document) const
{
    // Taken before the early return, so the call is made for a document without a capture model
    // too. The value stays with this document's showEditor connection below.
    const QRect editorGeometry = m_services.windowManager->takeCaptureEditorGeometry();
    CaptureModel* model = document ? document->captureModel() : nullptr;
    if (model == nullptr)
        return;
    model->setImageProvider(m_services.captureImageProvider);
    connectDocumentAnalytics(document);
    // With the history as context object, the connection ends with either the history or the
    // document.
    QObject::connect(document, &Document::documentSaveCompleted, m_services.captureHistory,
                     [provider = m_services.captureHistoryImageProvider,
                      history = m_services.captureHistory](const QString& filePath) {
                         provider->clearPendingThumbnail(filePath);
                         history->refresh();
                     });
    // Queued, so a close starts only after the save signal's emission has returned, and is dropped
    // if the document is destroyed first. The captured copy of the wiring lets this object go
    // earlier.
    QObject::connect(
        document, &Document::documentSaved, document, [wiring = *this, document] { wiring.autoCloseSaved(document); },
        Qt::QueuedConnection);
    // A frame encode that replaced nothing brings no save after it.
    QObject::connect(
        model, &CaptureModel::finalEncodeFinished, document,
        [wiring = *this, document] { wiring.autoCloseSaved(document); }, Qt::QueuedConnection);

    // Wiring document B cuts document A off from the post-capture step. On the first call the
    // handle is empty and the disconnect does nothing. A document without a capture model has
    // returned above and leaves the previous connection in place.
    QObject::disconnect(*m_showEditorConnection);
    *m_showEditorConnection = QObject::connect(
        model, &CaptureModel::showEditor, document,
        [step = m_postCaptureStep, document, editorGeometry](const QRect& captureSource) {
            step.run(document, captureSource, editorGeometry);
        },
        Qt::DirectConnection);
}

void DocumentWiring::connectDocumentAnalytics(Document* document) const
{
    // Capturing this reference by value copies the services into each lambda, so none refers back
    // to the wiring.
    const CaptureFlowServices& services = m_services;
    if (CaptureModel* model = document->captureModel()) {
        QObject::connect(model, &CaptureModel::captureStorageCompleted, document,
                         [services](const QVariantMap& properties) {
                             services.record(AnalyticsEvents::CaptureStorageCompleted, properties);
                         });
    }
    if (DocumentCommandStack* commands = document->commandStack()) {
        QObject::connect(commands, &DocumentCommandStack::addAnnotationEnded, document,
                         [services, document](const QString& annotationId) {
                             const Annotation* annotation = document->compositionModel()
                                                                ? document->compositionModel()->getAnnotation(annotationId)
                                                                : nullptr;
                             if (annotation == nullptr)
                                 return;
                             QVariantMap properties = AnnotationCreatedEvent::segmentation(*annotation);
                             // Values go out as text: a number 3 becomes "3", a true becomes
                             // "true".
                             for (QVariant& value : properties)
                                 value = value.toString();
                             services.record(AnalyticsEvents::AnnotationCreated, properties);
                         });
    }
    // Only a save that worked: the completion also ends a failed one.
    QObject::connect(document, &Document::documentSaved, document, [services, document] {
        const CompositionModel* composition = document->compositionModel();
        const CaptureModel* model = document->captureModel();
        services.record(AnalyticsEvents::DocumentSaved,
                        {{AnalyticsEvents::KeyAnnotationCount, QString::number(composition ? composition->annotationCount() : 0)},
                         {AnalyticsEvents::KeyFrameCount, QString::number(model ? model->frameCount() : 0)}});
    });
    QObject::connect(document, &Document::documentSaveError, document, [services](const QString& message) {
        services.record(AnalyticsEvents::ErrorOccurred,
                        {{AnalyticsEvents::KeyType, AnalyticsEvents::ValSaveFailed}, {AnalyticsEvents::KeyMessage, message}});
    });
    if (AssetManager* assets = document->assetManager()) {
        QObject::connect(assets, &AssetManager::importCompleted, document,
                         [services] { services.record(AnalyticsEvents::MediaImported, {}); });
    }
}

void DocumentWiring::autoCloseSaved(Document* document) const
{
    WindowManager* windows = m_services.windowManager;
    // Checked when the queued call arrives, so an editor opened after the save signal still keeps
    // the document open. Any one of the three conditions is enough.
    if (!m_services.documentManager->isEligibleForAutoClose(document) || windows->isDocumentOpenInEditor(document)
        || windows->isDocumentHeldByFlash(document))
        return;
    KLOG_INFO(kCategory, QStringLiteral("Auto-closing saved document: %1").arg(Logger::quoted(document->title())));
    m_services.documentManager->closeDocument(document);
}
