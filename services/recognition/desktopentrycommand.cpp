/*
 * Reads the Exec value of a desktop entry and has DesktopEntryExec turn it into the command for
 * one file.
 */
#include "desktopentrycommand.h"

#include "desktopentry.h"
#include "desktopentryexec.h"

QStringList DesktopEntryCommand::forFile(const QString& entryPath, const QString& filePath)
{
    const DesktopEntry entry(entryPath);
    const QString exec = entry.value(QStringLiteral("Exec"));
    // An empty list tells OcrService::openInCustomEditor that there is nothing to start.
    if (exec.isEmpty())
        return {};
    return DesktopEntryExec::command(exec, filePath,
                                     {entry.localizedValue(QStringLiteral("Name")),
                                      entry.localizedValue(QStringLiteral("Icon")), entryPath},
                                     DesktopEntryExec::UrlCode::Path);
}
