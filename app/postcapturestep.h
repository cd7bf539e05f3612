#pragma once

#include "captureflowservices.h"

class Document;
class QRect;

// What a finished capture becomes: the preview folder, the editor or the clipboard, as the settings say,
// with its thumbnail, a pending history entry, the first save once the frames are final, the model's
// post-capture work and the auto-closing of displaced documents. An OCR capture is read and discarded.
class PostCaptureStep
{
public:
    explicit PostCaptureStep(CaptureFlowServices services);

    // Answers the document's showEditor; nothing when the document no longer owns the capture.
    void run(Document* document, const QRect& captureSource, const QRect& editorGeometry) const;
    // Closes saved documents other than the new one that neither the editor nor the capture flash holds.
    void autoCloseDisplacedDocuments(Document* document) const;

private:
    void runOcrRoad(Document* document) const;
    void startPostCaptureWork(Document* document) const;
    void startAfterReveal(Document* document) const;
    void recordCompleted(Document* document, const QString& mode, bool copy) const;

    CaptureFlowServices m_services;
};
