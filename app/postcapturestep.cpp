/*
 * Takes a finished capture through its last stage. run() has the lifecycle complete the document,
 * sends an OCR capture down its own road, and gives any other a thumbnail and a pending history
 * entry before it is copied, opened in the editor or announced to the window manager. Copy and
 * edit start the post-capture work at once, while the third route begins it with the final encodes
 * on hold and lets startAfterReveal release them. The delayed callbacks use the document as their
 * context, so they go when it is destroyed.
 */
#include "postcapturestep.h"

#include "analyticsevents.h"
#include "capturehistoryimageprovider.h"
#include "capturehistorymodel.h"
#include "captureinitializer.h"
#include "capturelifecycle.h"
#include "capturemodel.h"
#include "document.h"
#include "documentmanager.h"
#include "editortypes.h"
#include "exportmanager.h"
#include "logger.h"
#include "ocrservice.h"
#include "screenutils.h"
#include "scrollsession.h"
#include "settingsmanager.h"
#include "windowmanager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QTimer>

#include <memory>

namespace {

const QString kCategory = QStringLiteral("Main");
constexpr int kRevealFallbackMs = 3000;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The available area of the screen holding the captured screen's centre; the captured screen itself
// when there is no screen at all.
QRect hintTarget(const QRect& capturedScreen)
{
    if (QGuiApplication::screens().isEmpty())
        return capturedScreen;
    QScreen* screen = ScreenUtils::screenAtPoint(capturedScreen.center());
    return screen ? screen->availableGeometry() : capturedScreen;
}

// Once the capture is saved, the copy names the saved file, which outlives the program.
void copyToClipboard(Document* document, const QImage& image, const QString& nullWarning)
{
    if (image.isNull()) {
        KLOG_WARN(kCategory, nullWarning);
        return;
    }
    // The number returned for this copy goes back with the saved path, which ties the later save
    // to this copy and not to another one.
    const quint64 copy = ExportManager::copyImageToClipboardAsync(image);
    const auto pointAtSaved = [copy](const QString& path) { ExportManager::pointClipboardAtSavedFile(copy, path); };
    // Single shot: the first save after the copy is the one reported, and later saves of the
    // document leave the clipboard alone.
    QObject::connect(document, &Document::documentSaved, document, pointAtSaved, Qt::SingleShotConnection);
}

void saveWhenFramesFinal(Document* document)
{
    QObject::connect(
        document->captureModel(), &CaptureModel::captureFramesFinalized, document,
        [document] {
            KLOG_INFO(kCategory, QStringLiteral("Frames finalized — performing initial save (async)"));
            // The document may have been saved, or be in the middle of a write, by the time its
            // frames are final; a second save is then not started.
            if (!document->isSaved() && !document->isWritingFile())
                document->saveAsync(QString());
        },
        Qt::SingleShotConnection);
}

}

PostCaptureStep::PostCaptureStep(CaptureFlowServices services)
    : m_services(std::move(services))
{
}

void PostCaptureStep::run(Document* document, const QRect& captureSource, const QRect& editorGeometry) const
{
    if (!m_services.lifecycle->complete(document))
        return;
    if (document->isOcrCapture()) {
        runOcrRoad(document);
        return;
    }
    CaptureModel* model = document->captureModel();
    WindowManager* windows = m_services.windowManager;
    const QRect capturedScreen = model->capturedScreenGeometry();
    const QString mode = m_services.settings->afterCaptureMode();
    const bool alsoCopy = m_services.settings->afterCaptureCopy();

    // The selection is loaded before the confirm frame cache is released, and this one image then
    // serves as both thumbnail and clipboard content.
    const QImage selection = model->loadSelectionImage();
    model->releaseConfirmFrameCache();
    if (document->thumbnailImage().isNull() && !selection.isNull())
        document->setThumbnailImage(selection);
    const QString path = document->filePath();
    // The image is handed to the provider before the entry is added, so it is already there when
    // the entry asks for it under the same path.
    if (!path.isEmpty() && !document->thumbnailImage().isNull()) {
        m_services.captureHistoryImageProvider->setPendingThumbnail(path, document->thumbnailImage());
        m_services.captureHistory->addPendingEntry(path);
    }
    m_services.captureHistory->refresh();
    windows->hideProcessingOverlay();

    // A mode that is neither copy nor edit takes the last branch below, so an unknown setting ends
    // in the preview route.
    const bool copyMode = mode == SettingsManager::AFTER_CAPTURE_COPY;
    const bool editMode = mode == SettingsManager::AFTER_CAPTURE_EDIT;
    if (copyMode) {
        copyToClipboard(document, selection, QStringLiteral("Only Copy enabled but selection image was null"));
        m_services.initializer->clearCaptureInfo();
        windows->showCaptureFlash(document, QCoreApplication::translate("PostCaptureStep",
                                                                        "Capture copied to clipboard. Click here to edit."),
                                  hintTarget(capturedScreen));
    } else if (editMode) {
        windows->showDocumentInEditor(document, editorGeometry);
    } else {
        windows->notifyCaptureCompleted(document, capturedScreen, captureSource);
    }
    // Copy mode has already put the image on the clipboard, so the separate copy setting adds
    // nothing there.
    if (alsoCopy && !copyMode)
        copyToClipboard(document, selection, QStringLiteral("After-capture copy enabled but selection image was null"));
    // Connected before the post-capture work begins below, so that a finalization this work leads
    // to finds its listener in place.
    if (!document->isSaved())
        saveWhenFramesFinal(document);
    if (copyMode || editMode) {
        startPostCaptureWork(document);
    } else {
        // The document goes to disk at once on its quick frames; their final encode and the closing of
        // displaced documents wait for the folder's reveal, which they would slow.
        document->captureModel()->holdFinalEncodes(true);
        document->captureModel()->beginPostCaptureWork();
        startAfterReveal(document);
    }
    recordCompleted(document, mode, alsoCopy);
    m_services.initializer->clearCaptureInfo();
}

void PostCaptureStep::runOcrRoad(Document* document) const
{
    m_services.windowManager->hideProcessingOverlay();
    KLOG_INFO(kCategory, QStringLiteral("OCR capture complete — running OCR and discarding document"));
    m_services.ocrService->performOcr(document->captureModel()->loadSelectionImage(), OcrService::TrayCaptureLabel);
    m_services.record(AnalyticsEvents::CaptureCompleted, {{AnalyticsEvents::KeyMode, AnalyticsEvents::ValModeOcr}});
    m_services.initializer->clearCaptureInfo();
    // Closing comes last, after the selection image has been loaded from the document's model and
    // passed on.
    m_services.documentManager->closeDocument(document);
}

// Called directly for copy and edit, where run() put nothing on hold, and after the reveal, where
// run() has already begun the work with the final encodes held and this call lets them go.
void PostCaptureStep::startPostCaptureWork(Document* document) const
{
    document->captureModel()->beginPostCaptureWork();
    document->captureModel()->holdFinalEncodes(false);
    autoCloseDisplacedDocuments(document);
}

// The reveal of the preview folder, or the fallback timer when it never comes; whichever is first.
void PostCaptureStep::startAfterReveal(Document* document) const
{
    // Both callbacks share one flag and one connection handle. The handle lives on the heap
    // because the lambda that disconnects it has to exist before connect() returns it.
    auto started = std::make_shared<bool>(false);
    auto reveal = std::make_shared<QMetaObject::Connection>();
    // The callbacks keep a copy of the step, services included, because this object may be gone
    // when they run.
    const PostCaptureStep step = *this;
    *reveal = QObject::connect(m_services.windowManager, &WindowManager::captureRevealSettled, document,
                               [step, document, started, reveal] {
                                   QObject::disconnect(*reveal);
                                   // exchange() sets the flag and returns its old value, so
                                   // whichever callback comes first gets false and goes on, and
                                   // the other gets true and leaves.
                                   if (std::exchange(*started, true))
                                       return;
                                   step.startPostCaptureWork(document);
                               });
    // Fires after 3000 ms; when the reveal came first, the flag is set and nothing more happens.
    QTimer::singleShot(kRevealFallbackMs, Qt::CoarseTimer, document, [step, document, started, reveal] {
        if (std::exchange(*started, true))
            return;
        QObject::disconnect(*reveal);
        KLOG_INFO(kCategory, QStringLiteral("Reveal never settled — starting post-capture work via fallback timer"));
        step.startPostCaptureWork(document);
    });
}

void PostCaptureStep::recordCompleted(Document* document, const QString& mode, bool copy) const
{
    const CaptureModel* model = document->captureModel();
    const QRect mask = model->selectionMask();
    // Numbers and booleans are recorded as text. Without a valid selection mask the size is given
    // as 1920 by 1080.
    QVariantMap properties{
        {AnalyticsEvents::KeyWidth, mask.isValid() ? QString::number(mask.width()) : QStringLiteral("1920")},
        {AnalyticsEvents::KeyHeight, mask.isValid() ? QString::number(mask.height()) : QStringLiteral("1080")},
        {AnalyticsEvents::KeyFrameCount, QString::number(model->frameCount())},
        {QStringLiteral("afterCaptureMode"), mode},
        {QStringLiteral("afterCaptureCopy"), boolText(copy)},
    };
    const QString captureMode = m_services.initializer->captureMode();
    if (!captureMode.isEmpty())
        properties.insert(AnalyticsEvents::KeyMode, captureMode);
    // The stitched height and the size limit are added only for a scrolling capture whose session
    // is at hand.
    if (captureMode == AnalyticsEvents::ValModeScrollingRegion && m_services.scrollSession) {
        properties.insert(AnalyticsEvents::KeyStitchedHeightPx, QString::number(m_services.scrollSession->stitchedHeight()));
        properties.insert(AnalyticsEvents::KeySizeLimitReached,
                          boolText(m_services.scrollSession->feedback() == EditorTypes::ScrollFeedback::SizeLimit));
    }
    m_services.record(AnalyticsEvents::CaptureCompleted, properties);
}

void PostCaptureStep::autoCloseDisplacedDocuments(Document* document) const
{
    // The loop walks its own copy of the list, so closing a document cannot disturb the iteration.
    const QList<Document*> documents = m_services.documentManager->documents();
    WindowManager* windows = m_services.windowManager;
    for (Document* other : documents) {
        if (other == document || !m_services.documentManager->isEligibleForAutoClose(other)
            || windows->isDocumentOpenInEditor(other) || windows->isDocumentHeldByFlash(other))
            continue;
        KLOG_INFO(kCategory,
                  QStringLiteral("Auto-closing displaced document: %1").arg(Logger::quoted(other->title())));
        m_services.documentManager->closeDocument(other);
    }
}
