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
    // The largest settings file that is read: the program's own settings take a few kilobytes.
    static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

    // What the user is told of the settings file at start: whether it started from the defaults, and why.
    struct Notice
    {
        bool reset = false;
        QString text;
    };

    // The program's own store, in that format, under the application's organization and name. The file and
    // its lock are first made fit to use, so that the store reads nothing that could block, nothing larger
    // than MaxFileBytes and nothing outside its folder: a settings file that is not a regular file (a FIFO, a
    // device, a socket, a folder, a link to one of those or to nothing) or is larger is moved aside and the
    // store starts from the defaults; a link to a regular file is replaced by a copy of it; a lock that is not
    // a regular file is moved aside, one that no running program holds is removed, and one a running program
    // holds is waited for until it goes or stop (see setStopWaiting) answers true.
    static QSettings* openStore(QObject* parent = nullptr);
    // What openStore asks while it waits for a held lock: true stops the wait, and the store of this run is
    // then kept in the private runtime folder. Callable from any thread.
    static void setStopWaiting(bool (*stop)());
    // Where the store keeps its file.
    static QString storePath();
    // Moves the file at path aside when it is there and not a regular file, without opening anything
    // that could block; the name it was moved to, or empty when it was left as it is.
    static QString setAsideUnlessRegular(const QString& path);
    // What the user is to be told of the settings file and its lock in this run, once; empty text when nothing.
    static Notice takeNotice();
};
