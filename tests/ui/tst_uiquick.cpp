#include "quicktestsetup.h"

#include <QtQuickTest>

// The components with a private settings folder and the UI modules from the resources.
QUICK_TEST_MAIN_WITH_SETUP(ui, QuickTestSetup)
