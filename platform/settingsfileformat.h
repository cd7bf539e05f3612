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
    // The program's own store, in that format, under the application's organization and name.
    static QSettings* openStore(QObject* parent = nullptr);
};
