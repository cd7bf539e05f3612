#pragma once

// Gives a pointer grab back when the program crashes. The X server drops a client's grabs only when its
// connection closes, which a crash reporter or a core dump may hold off for seconds; while armed, a
// fatal signal first writes an UngrabPointer request straight onto the connection's socket, then runs
// the signal's earlier action.
namespace X11GrabCrashRelease {

// `socket` is the file descriptor of the connection that holds the grab.
void arm(int socket);
void disarm();

}
