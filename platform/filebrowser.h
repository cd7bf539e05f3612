#pragma once

#include <QString>

class QObject;

// Shows the file selected in the desktop's file browser through the freedesktop FileManager1 service on
// the session bus. When no such service answers, the file's folder is opened instead. Never blocks: the
// service's answer is handled later on the thread of context, and dropped if context is gone by then.
void revealInFileBrowser(const QString& path, QObject* context);
