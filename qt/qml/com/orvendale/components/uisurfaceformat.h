#pragma once

// Qt Quick Shapes draw without antialiasing of their own on this Qt: the UI's windows are multisampled
// instead. Call once, before the first window exists (the program's start-up and the render tests).
void applyUiSurfaceFormat();
