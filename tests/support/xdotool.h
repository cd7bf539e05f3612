#pragma once

#include "xclient.h"

// Drives the keyboard and the pointer through the X test extension, in root pixels, and waits until
// everything has been sent.
inline bool xdotool(const QStringList& arguments)
{
    QProcess process;
    X11TestSupport::runXClient(process, QStringLiteral("xdotool"), arguments, -1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
