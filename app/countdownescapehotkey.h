#pragma once

class CaptureLifecycle;

// Takes Escape from the whole desktop only while the lifecycle counts down: one global hotkey per session
// generation, made on entering Countdown and dropped when the phase, the session or its owner changes.
// Escape then cancels that countdown.
void installCountdownEscapeHotkey(CaptureLifecycle* lifecycle);
