#pragma once

#include "windowmanager.h"

#include <QtQml/qqml.h>

// Names the window manager's type in the user interface, so that UI files can write
// WindowManager.Settings; the object itself is the context property `windowManager`.
struct WindowManagerForeign
{
    Q_GADGET
    QML_FOREIGN(WindowManager)
    QML_NAMED_ELEMENT(WindowManager)
    QML_UNCREATABLE("WindowManager is a native singleton, exposed as the context property windowManager")
};
