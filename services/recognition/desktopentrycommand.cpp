#include "desktopentrycommand.h"

#include <QFile>

namespace {

const QString kEntryGroup = QStringLiteral("[Desktop Entry]");
const QString kExecKey = QStringLiteral("Exec");
// A desktop entry is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxEntryBytes = 1024 * 1024;

bool isFileCode(QChar code)
{
    return code == QLatin1Char('f') || code == QLatin1Char('F') || code == QLatin1Char('u') || code == QLatin1Char('U');
}

}

QStringList DesktopEntryCommand::forFile(const QString& entryPath, const QString& filePath)
{
    const QString exec = readExecValue(entryPath);
    return exec.isEmpty() ? QStringList() : expandExec(exec, filePath);
}

QStringList DesktopEntryCommand::expandExec(const QString& execValue, const QString& filePath)
{
    const QString exec = unescapeValue(execValue);
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool inQuotes = false;
    bool fileGiven = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current += exec.at(++i);
            } else {
                current += c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inArgument)
                arguments.append(current);
            current.clear();
            inArgument = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            inArgument = true;
        } else if (c == QLatin1Char('%')) {
            if (i + 1 >= exec.size())
                continue;
            const QChar code = exec.at(++i);
            if (isFileCode(code)) {
                current += filePath;
                fileGiven = true;
                inArgument = true;
            } else if (code == QLatin1Char('%')) {
                current += code;
                inArgument = true;
            }
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inQuotes)
        return {};
    if (inArgument)
        arguments.append(current);
    if (arguments.isEmpty() || arguments.first().isEmpty())
        return {};
    if (!fileGiven)
        arguments.append(filePath);
    return arguments;
}

QString DesktopEntryCommand::readExecValue(const QString& entryPath)
{
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kMaxEntryBytes)
        return QString();
    bool inEntryGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inEntryGroup = line == kEntryGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (inEntryGroup && equals > 0 && line.left(equals).trimmed() == kExecKey)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

QString DesktopEntryCommand::unescapeValue(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            result += c;
            continue;
        }
        switch (value.at(++i).unicode()) {
        case 's': result += QLatin1Char(' '); break;
        case 'n': result += QLatin1Char('\n'); break;
        case 't': result += QLatin1Char('\t'); break;
        case 'r': result += QLatin1Char('\r'); break;
        case '\\': result += QLatin1Char('\\'); break;
        default:
            // Not a string escape: left for the quoting rules of the command line.
            result += c;
            result += value.at(i);
            break;
        }
    }
    return result;
}
