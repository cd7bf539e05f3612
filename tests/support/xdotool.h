#pragma once

#include <QProcess>
#include <QStringList>

// Drives the keyboard and the pointer through the X test extension, in root pixels, and waits until
// everything has been sent.
inline bool xdotool(const QStringList& arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
