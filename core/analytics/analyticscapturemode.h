#pragma once

#include "editortypes.h"

#include <QString>

namespace AnalyticsCaptureMode {

// The "mode" text of a capture mode in the event `eventName`. Only "capture_started" names a
// frozen region; every other event, and any value outside the enumeration, reports "unknown".
QString text(EditorTypes::CaptureMode mode, const QString& eventName);

}
