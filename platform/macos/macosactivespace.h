#pragma once

class CrossPlatformManager;

// Emits the manager's activeSpaceChanged() on the GUI thread whenever the user switches desktops.
// Returns an opaque handle, or null when the desktop cannot be watched (no X11, or no manager).
void* macosObserveActiveSpace(CrossPlatformManager* manager);
// Stops watching and frees the handle; null is accepted.
void macosRemoveActiveSpaceObserver(void* handle);
