#pragma once

#include "captureflowservices.h"

#include <QString>

class Document;

// Where a capture request starts a capture or is refused or redirected: a scan-codes session, a capture
// already running (an abandoned one is recovered), onboarding, the legal terms, a visible editor to close
// first and the screen-recording permission are checked in that order; then the document is created in
// the save folder and the capture the mode asks for begins.
class CaptureStartDecision
{
public:
    explicit CaptureStartDecision(CaptureFlowServices services);

    void decide(int mode, const QString& source);

private:
    bool refusedWhileCapturing(int mode, const QString& source);
    bool editorClosedFirst(int overlayMode, int mode, const QString& source);
    void start(int mode, int overlayMode, const QString& source);
    bool isPathTaken(const QString& path) const;
    void startByMode(Document* document, int mode, int overlayMode);
    void startCompositeScreen(Document* document);
    void reissue(int mode, const QString& source) const;

    CaptureFlowServices m_services;
};
