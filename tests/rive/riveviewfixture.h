#pragma once

#include <QByteArray>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class RiveView;

// Descriptions of the view tests' files, and a shown window holding views on OpenGL.
namespace riveviewfixture {

// A 100 x 100 artboard with a red 50 x 50 square at its top left; "slide" (one shot, 60 frames at 60 fps) moves
// it to x 50, "spin" loops for 600 frames, "blink" is a one-shot of 6 frames.
extern const QByteArray RedSquare;
// The same artboard with a view model "Input" and two machines: "Touch" (each pointer event kind on the pad writes
// its own number, "centre" takes presses only at the artboard's centre, and "down" at 1 moves the machine from
// timeline "idle" to "pressed") and "Other". The view model has the instances "First" (default) and "Second".
extern const QByteArray Listeners;
// Focusable nodes "a", "b" and the text "field" with Space bindings writing "key" (1, 2) and text going into
// "title"; an artboard "Plain" without focusable nodes or machines.
extern const QByteArray Keys;

// The compiled file, written into the folder.
QUrl write(const QTemporaryDir &folder, const QString &name, const QByteArray &description);

// A white window of that size, exposed.
std::unique_ptr<QQuickWindow> showWindow(const QSize &size);
// Waits until the window has swapped that many more frames, asking for them.
void waitFrames(QQuickWindow *window, int count);
RiveView *addView(QQuickWindow *window, const QUrl &source, const QSizeF &size);
// What the view's raster backend holds: its texture's size ((-1, -1) without one or without a backend), the frames
// it drew and the frames its texture uploaded.
QSize textureSize(const RiveView *view);
int drawnFrames(const RiveView *view);
int uploadedFrames(const RiveView *view);
// The time its backend spent drawing frames, in nanoseconds.
qint64 paintNanoseconds(const RiveView *view);
// The value of a number of the view's bound view model, as the runtime holds it.
double number(const RiveView *view, const char *name);

} // namespace riveviewfixture
