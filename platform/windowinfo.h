#pragma once

#include <QRect>
#include <QString>

// One on-screen window as the capture engine reports it.
struct WindowInfo
{
    qint64 windowId = 0; // 0 means no window
    QString title;
    QString appName;
    QRect bounds; // global logical points
};
