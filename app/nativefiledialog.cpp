/*
 * Translates a mode, title, path and filter into a FileDialogRequest, runs it through
 * DesktopFileDialog and reduces the result to a path.
 */
#include "nativefiledialog.h"

#include "desktopfiledialog.h"

#include <QFileInfo>

namespace NativeFileDialog {

QString run(Mode mode, const QString& title, const QString& path, const QString& filter)
{
    FileDialogRequest request;
    request.mode = mode == Mode::Save ? FileDialogRequest::Mode::Save : FileDialogRequest::Mode::Open;
    request.title = title;
    // "A;;B" gives two name filters; an empty filter gives an empty list.
    request.nameFilters = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
    if (mode == Mode::Save) {
        const QFileInfo proposed(path);
        request.folder = proposed.absolutePath();
        request.name = proposed.fileName();
    } else {
        request.folder = path;
    }
    const FileDialogResult result = DesktopFileDialog::run(request);
    return result.outcome == FileDialogResult::Outcome::Accepted ? result.path : QString();
}

}
