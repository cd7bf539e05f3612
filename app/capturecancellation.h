#pragma once

#include "captureflowservices.h"

class CaptureLifecycle;
class Document;
class WindowManager;

// What the shell does around a cancelled capture: cursor, analytics, capture model, scroll session,
// overlay windows and the document; and the cancellation of a capture whose model reports an error.
class CaptureCancellation
{
public:
    explicit CaptureCancellation(CaptureFlowServices services);

    // Connected to the lifecycle's cancellation request; the owner need not be a document.
    void handle(QObject* owner) const;

    // An error of the document's capture model cancels the capture while the document still owns it,
    // and the window manager flashes its reason.
    static void connectModelError(CaptureLifecycle* lifecycle, Document* document, WindowManager* windows);

private:
    CaptureFlowServices m_services;
};
