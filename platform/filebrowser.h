#pragma once

#include <QString>

class QObject;

// The desktop's file browser.
class FileBrowser
{
public:
    // Shows the file selected through the session's file manager service, or opens the file's folder
    // when no such service answers. Never blocks: the service's answer is handled later on the thread
    // of context, and dropped if context is gone by then.
    static void reveal(const QString& path, QObject* context);
};
