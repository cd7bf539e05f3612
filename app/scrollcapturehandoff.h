#pragma once

#include "captureflowservices.h"

class QRect;
class ScrollRegionBridge;

// The hand-off of a scrolling capture: once the user has drawn the region in the capture overlay, the
// scrolling HUD is placed and shown and the scroll session starts after the last capture teardown; both
// windows go when the session is finalized.
class ScrollCaptureHandoff
{
public:
    explicit ScrollCaptureHandoff(CaptureFlowServices services);

    // Wires the overlay, the HUD, the scroll session and the bridge; nothing without both roots.
    void connect(ScrollRegionBridge* bridge) const;

    void startScrollSessionForRegion(const QRect& region, int screenIndex) const;
    void hideWindows() const;

private:
    CaptureFlowServices m_services;
};
