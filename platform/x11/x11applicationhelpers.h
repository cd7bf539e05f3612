#pragma once

#include <QString>

class QObject;
class QWindow;

// Application-wide services of the desktop. Where the desktop has no such service (a tray icon
// autosave name, template images, App Nap, a Dock icon) the function says so in the log and
// changes nothing.

namespace X11ApplicationHelpers {

void configureTrayAutosaveName(const QString& name);
void setStatusItemTemplate(bool isTemplate);
void keepMenuItemImagesVisible();
void beginLatencyCriticalActivity();

// Records the receiver of appIconActivated(), invoked by name when the user opens the program again
// while it runs.
void installAppReopenHandler(QObject* receiver);
// The user asked for the running program again (a launcher start that reached this instance).
void handleAppReopen(bool hasVisibleWindows);

// Holding Command-Q quits; the four gesture steps are invoked by name on the target.
void installHoldToQuit(QObject* target);

// Shows the eyedropper over every window of the program; pushing and popping are counted once.
// The window argument is not used.
void setEyedropperCursor(QWindow* window, bool on);
// Makes the eyedropper the current cursor again while it is on.
void reapplyEyedropperCursor();

}
