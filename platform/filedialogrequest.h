#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWindow>

// What a file dialog is asked: to choose a file to open or a name to save under.
struct FileDialogRequest
{
    enum class Mode { Open, Save };

    Mode mode = Mode::Open;
    QString title;
    // The folder to start in; for Save, name proposes the file name inside it.
    QString folder;
    QString name;
    // Filters as "PNG Files (*.png)"; filterIndex picks the one shown first.
    QStringList nameFilters;
    int filterIndex = 0;
    // Added to a saved name without an extension when the chosen filter names none.
    QString defaultSuffix;
    QPointer<QWindow> parent;
};

// How a file dialog ended. Unavailable: this dialog cannot be shown here; another one may.
struct FileDialogResult
{
    enum class Outcome { Accepted, Cancelled, Unavailable };

    Outcome outcome = Outcome::Cancelled;
    QString path;
    int filterIndex = 0;
    // The dialog itself asked before replacing the file at path.
    bool replaceConfirmed = false;

    static FileDialogResult unavailable()
    {
        FileDialogResult result;
        result.outcome = Outcome::Unavailable;
        return result;
    }
};

namespace FileDialogNames {

// The extensions a filter names, without "*.": "JPEG Files (*.jpeg *.jpg)" gives jpeg and jpg.
QStringList extensionsOf(const QString& nameFilter);
// The label before the patterns: "JPEG Files (*.jpeg)" gives "JPEG Files".
QString labelOf(const QString& nameFilter);
// The name to save under: path as chosen, with the chosen filter's first extension (else the default
// suffix) added when its file name has no extension.
QString withExtension(const QString& path, const FileDialogRequest& request, int filterIndex);

}
