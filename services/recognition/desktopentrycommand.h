#pragma once

#include <QString>
#include <QStringList>

// The command line with which a desktop entry (a ".desktop" file) opens one file: the Exec key of its
// [Desktop Entry] group, unescaped and split by the desktop entry quoting rules, never by a shell.
class DesktopEntryCommand
{
public:
    // The program followed by its arguments; empty when the entry cannot be read, has no Exec key or
    // its Exec value does not parse.
    static QStringList forFile(const QString& entryPath, const QString& filePath);

    // The same for an Exec value as it is stored in the file. The file codes %f, %F, %u and %U become
    // the file, %% a percent sign, every other code is dropped; without a file code the file is
    // appended.
    static QStringList expandExec(const QString& execValue, const QString& filePath);

private:
    static QString readExecValue(const QString& entryPath);
    static QString unescapeValue(const QString& value);
};
