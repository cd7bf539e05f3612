#pragma once

#include "captureflowservices.h"

// The scan-codes session's windows: one code-scan overlay on each of the session's screens while it
// runs, taken down with the session when the user dismisses them, and the scan's result for analytics.
class ScanCodesOverlays
{
public:
    explicit ScanCodesOverlays(CaptureFlowServices services);

    // The session's start readies the overlays, each shows once its screen is grabbed (or failed), a
    // dismissal ends the session, its completion is recorded.
    void connect() const;

    void show() const;
    void reveal(int slot) const;
    void dismiss() const;
    void recordCompleted(int totalCodes) const;

private:
    CaptureFlowServices m_services;
};
