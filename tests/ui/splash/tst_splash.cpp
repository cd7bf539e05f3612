#include "animationclockcontrol.h"
#include "probesetup.h"

#include <QtQuickTest>

// The splash window with a private settings folder and the stepping animation clock, which also drives
// its minimum-time timer.
using Setup = ProbeSetup<AnimationClockControl>;

QUICK_TEST_MAIN_WITH_SETUP(splash, Setup)
