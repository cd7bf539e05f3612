#pragma once

#include <QList>
#include <QSize>

// Fixed facts about what the capture engine of this platform can do.
struct CaptureCapabilities
{
    bool requiresPermission = false;
    int maxFrameRate = 0;
    QList<QSize> screenSizes; // one per screen, in screen order, in points
};
