#pragma once

class CrossPlatformManager;
class QWindow;
class SettingsManager;

// Keeps the setting "start with the system" and the login item the platform reports equal.
namespace StartAtLogin {

// Connects both ways and makes the first synchronisation: on the first run the setting, written true
// just now, is applied to the system; afterwards the system's state wins. Until the legal terms are
// accepted nothing is registered, and the setting is applied once they are. Returns whether this start
// is the first run (the settings store was new).
bool synchronize(SettingsManager* settings, CrossPlatformManager* platform);

// Reads the login item's state again each time the settings window is shown.
void refreshWhenShown(QWindow* settingsWindow, CrossPlatformManager* platform);

}
