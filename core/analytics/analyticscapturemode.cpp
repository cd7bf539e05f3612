/*
 * Turns a capture mode into the text that analytics events carry, through one switch that ends at
 * the unknown text when no case returns.
 */
#include "analyticscapturemode.h"

#include "analyticsevents.h"

namespace AnalyticsCaptureMode {

QString text(EditorTypes::CaptureMode mode, const QString& eventName)
{
    using Mode = EditorTypes::CaptureMode;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a mode added without a text.
    switch (mode) {
    case Mode::Region:
        return AnalyticsEvents::ValModeRegion;
    case Mode::Window:
        return AnalyticsEvents::ValModeWindow;
    case Mode::Screen:
        return AnalyticsEvents::ValModeScreen;
    case Mode::CompositeScreen:
        return AnalyticsEvents::ValModeComposite;
    case Mode::OcrRegion:
        return AnalyticsEvents::ValModeOcr;
    case Mode::DelayedRegion:
        return AnalyticsEvents::ValModeDelayedRegion;
    case Mode::DelayedScreen:
        return AnalyticsEvents::ValModeDelayedScreen;
    case Mode::DelayedWindow:
        return AnalyticsEvents::ValModeDelayedWindow;
    case Mode::ScrollingRegion:
        return AnalyticsEvents::ValModeScrollingRegion;
    case Mode::ScanCodes:
        return AnalyticsEvents::ValModeScanCodes;
    case Mode::FrozenRegion:
        // With "capture_completed" this test fails, the break leaves the switch and the last
        // return gives "unknown".
        if (eventName == AnalyticsEvents::CaptureStarted)
            return AnalyticsEvents::ValModeFrozenRegion;
        break;
    }
    return AnalyticsEvents::ValModeUnknown;
}

}
