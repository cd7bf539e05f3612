#include "screenutils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace ScreenUtils {

QScreen* screenAtPoint(const QPoint& globalPoint)
{
    if (QScreen* screen = QGuiApplication::screenAt(globalPoint))
        return screen;
    return QGuiApplication::primaryScreen();
}

QScreen* screenAtCursor()
{
    // The pointer's position is a round trip to the display server, and one screen has the pointer.
    if (QGuiApplication::screens().size() == 1)
        return QGuiApplication::primaryScreen();
    return screenAtPoint(QCursor::pos());
}

}
