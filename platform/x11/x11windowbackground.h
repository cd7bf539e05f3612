#pragma once

#include <QtGlobal>

class QColor;
class QWindow;

// The colour the X server fills a window with where nothing is drawn yet: when it maps and wherever it is
// exposed, before its renderer has presented a frame there. Without it the window shows what the screen
// held beneath it until then.
namespace X11WindowBackground {

// Gives the window's native window (created if need be) that background; nothing for a null window, off
// X11, or on a visual that is not true colour.
void set(QWindow* window, const QColor& color);

// The pixel value of an opaque colour in a true-colour visual of that depth and those channel masks.
// Bits of the depth outside the masks (the alpha of a 32-bit visual) are set.
quint32 pixelOf(const QColor& color, quint32 redMask, quint32 greenMask, quint32 blueMask, int depth);

}
