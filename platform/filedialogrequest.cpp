/*
 * Takes extensions and labels from name filters such as "Images (*.png *.jpg)" and completes save
 * names with them.
 */
#include "filedialogrequest.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace FileDialogNames {

QStringList extensionsOf(const QString& nameFilter)
{
    // The example gives png and jpg; "*" and "*.*" give none.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s()*]+)"));
    QStringList extensions;
    for (auto match = pattern.globalMatch(nameFilter); match.hasNext();)
        extensions.append(match.next().captured(1));
    return extensions;
}

QString labelOf(const QString& nameFilter)
{
    const qsizetype open = nameFilter.indexOf(QLatin1Char('('));
    return (open < 0 ? nameFilter : nameFilter.left(open)).trimmed();
}

QString withExtension(const QString& path, const FileDialogRequest& request, int filterIndex)
{
    // Any suffix counts: "shot.v2" stays as it is.
    if (request.mode != FileDialogRequest::Mode::Save || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // An index out of range yields an empty filter and so the default suffix.
    const QStringList extensions = extensionsOf(request.nameFilters.value(filterIndex));
    const QString extension = extensions.isEmpty() ? request.defaultSuffix : extensions.first();
    if (extension.isEmpty())
        return path;
    // "shot." becomes "shot.png", not "shot..png".
    return (path.endsWith(QLatin1Char('.')) ? path : path + QLatin1Char('.')) + extension;
}

}
