#pragma once

#include <QString>

#include <functional>

class QObject;

// The freedesktop FileManager1 service on the session bus, which the desktop's file browser offers.
class FreedesktopFileManager
{
public:
    // Asks the service to show the file selected. Never blocks: when there is no session bus, `failed`
    // runs at once; when no service answers or it refuses, `failed` runs later on the thread of
    // context, and not at all if context is gone by then.
    static void showItem(const QString& path, QObject* context, const std::function<void()>& failed);
};
