#pragma once

#include <QString>
#include <QStringList>

// The command line of a desktop entry's Exec key: arguments split by the desktop entry quoting rules and
// field codes expanded, never handed to a shell.
class DesktopEntryExec
{
public:
    // What the codes %c, %i and %k stand for.
    struct Entry
    {
        QString name;
        QString icon;
        QString location;
    };

    // How %u and %U pass a local file; the format allows both.
    enum class UrlCode { FileUrl, Path };

    // The program followed by its arguments for an Exec value whose string escapes are undone. %f and %F
    // become `filePath`, %u and %U its file URL (or the path), %i "--icon" and the icon, %c the name, %k the location,
    // %% a percent sign; deprecated and unknown codes are dropped. Inside quotes only %% is a code. With
    // a file and no file code the file is appended. Empty when the value is malformed or names no program.
    static QStringList command(const QString& execValue, const QString& filePath = QString(),
                               const Entry& entry = Entry(), UrlCode urlCode = UrlCode::FileUrl);

    // The Exec value that runs exactly `arguments`, quoted where the format wants it (string escapes
    // not yet applied).
    static QString quote(const QStringList& arguments);
};
