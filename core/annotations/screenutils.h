#pragma once

class QPoint;
class QScreen;

// Which screen a window should appear on.
namespace ScreenUtils {

// The screen whose geometry holds the global point, else the primary screen.
QScreen* screenAtPoint(const QPoint& globalPoint);

// The screen under the mouse cursor, else the primary screen.
QScreen* screenAtCursor();

}
