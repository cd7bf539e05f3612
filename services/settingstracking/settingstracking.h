#pragma once

class AnalyticsService;
class SettingsManager;

// Reports every change of a notifying setting of the store as "setting_changed": each setting
// through a tracker of its own that waits for it to be still, each hotkey at once. Settings that
// hold paths, colours or free text, and the analytics switch itself, are never reported. Called
// once, at start-up; the trackers live as long as the store.
void connectSettingsTracking(SettingsManager* settings, AnalyticsService* analytics);
