#pragma once

#include <QRect>
#include <QSize>

#include <functional>

class QScreen;
class QWindow;

// Sizes the editor window to the capture it shows and places it before showing it: 30 % larger than
// the capture, at least 900 x 600 and at most 90 % of the screen's usable area, where the previous
// editor stood or centred on the pointer's screen.
namespace EditorPresentation {

using BeforeFirstShow = std::function<void(QWindow*)>;

// Sizes, places, shows and activates the window; beforeFirstShow runs only for a hidden window.
void show(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry,
          const BeforeFirstShow& beforeFirstShow = {});
// Sizes the window and fits its canvas as show() would for content of that size on that screen, leaving it
// where it is and unshown.
void fitUnshown(QWindow* window, const QSize& contentSize, const QScreen* screen);
// The same on the screen that show() would take for a hidden window given the previous editor's place.
void fitForShow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry);
// Asks the window to close through its own closing handler, creating the native window when needed.
void close(QWindow* window);

}
