#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The applications that open a MIME type, by the freedesktop MIME applications rules: the mimeapps.list
// files of the config and data folders (Default, Added and Removed Associations) over the MimeType keys
// of the installed desktop entries. Hidden entries, entries whose TryExec is not found and our own entry
// are left out.
class MimeApplications
{
public:
    struct Application
    {
        // The desktop file ID, "org.example.Viewer.desktop".
        QString id;
        QString entryPath;
        QString name;
        QString icon;
        // The Exec value with its string escapes undone.
        QString exec;
        QString workingDirectory;
    };

    // The default application first, then the others in the order of preference.
    static QList<Application> handlers(const QString& mimeType);
    // The program and arguments that open `filePath` with the application; empty when its Exec is malformed.
    static QStringList command(const Application& application, const QString& filePath);

private:
    struct ListFile
    {
        QString path;
        // Added and Removed Associations count only in the files named mimeapps.list.
        bool desktopSpecific = false;
    };

    static QList<ListFile> listFiles();
    static QStringList applicationFolders();
};
