#pragma once

#include <QSettings>

// The settings file as Qt's INI text, of which Qt decodes only what this program keeps: a key of one of
// its groups, one level deep, with a value of a setting's length. Every other line (other groups, deeper
// keys, oversized or specially encoded values) is held as the text it is and written back unchanged, so a
// damaged or foreign part of the file costs neither a decode at start nor a re-encode at every sync.
class SettingsFileFormat
{
public:
    // The format, registered on first use for files ending in ".conf".
    static QSettings::Format format();
    // The program's own store, in that format, under the application's organization and name. A settings
    // file that is not a regular file (a FIFO, a device, a socket, a folder) is first moved aside, so that
    // the store reads nothing that could block and starts from the defaults.
    static QSettings* openStore(QObject* parent = nullptr);
    // Where the store keeps its file.
    static QString storePath();
    // Moves the file at path aside when it is there and not a regular file, without opening anything
    // that could block; the name it was moved to, or empty when it was left as it is.
    static QString setAsideUnlessRegular(const QString& path);
    // What the user is told of a settings file moved aside in this run, once; empty when none was.
    static QString takeSetAsideNotice();
};
