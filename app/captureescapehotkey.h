#pragma once

class CaptureLifecycle;

// Takes Escape from the whole desktop only while the capture lets the pointer through its overlay, which
// then has no keyboard focus: while the lifecycle counts down or scrolls. One global hotkey per session
// generation, made on entering either phase and dropped when the phase, the session or its owner
// changes. Escape then cancels the capture, as the scrolling capture's Cancel button does.
void installCaptureEscapeHotkey(CaptureLifecycle* lifecycle);
