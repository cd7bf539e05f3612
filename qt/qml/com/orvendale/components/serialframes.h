#pragma once

class QQuickWindow;

// Lets the frames of the windows given here into the graphics driver one at a time. Mesa's software
// renderer crashes when two render threads end their frames at once; each window's frame, from the end of
// its recording to its swap, holds one lock that the others wait for.
namespace SerialFrames {

// Any thread that owns the window, before its first frame; a window given twice is taken once. It stays
// serialised for its lifetime.
void add(QQuickWindow* window);

}
