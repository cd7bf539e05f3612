#pragma once

#include <QString>
#include <QStringList>

// The command line with which a desktop entry (a ".desktop" file) opens one file: the Exec key of its
// [Desktop Entry] group, split by the desktop entry quoting rules, never by a shell. %u and %U pass the
// file as its path, which every editor takes.
class DesktopEntryCommand
{
public:
    // The program followed by its arguments; empty when the entry cannot be read, has no Exec key or
    // its Exec value does not parse.
    static QStringList forFile(const QString& entryPath, const QString& filePath);
};
