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
    return screenAtPoint(QCursor::pos());
}

}
