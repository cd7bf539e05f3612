#include "desktopentryexec.h"

#include <QUrl>

namespace {

// Characters that force an Exec argument into double quotes.
bool needsQuoting(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (argument.isEmpty())
        return true;
    for (const QChar c : argument) {
        if (reserved.contains(c))
            return true;
    }
    return false;
}

QString quoteArgument(const QString& argument)
{
    QString quoted = argument;
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (!needsQuoting(argument))
        return quoted;
    QString inner;
    for (const QChar c : std::as_const(quoted)) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            inner += QLatin1Char('\\');
        inner += c;
    }
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Collects the arguments; an argument exists once a character, a quote or a non-empty expansion began it.
class ArgumentList
{
public:
    void append(const QString& text)
    {
        if (text.isEmpty())
            return;
        m_current += text;
        m_open = true;
    }
    void open() { m_open = true; }
    void close()
    {
        if (m_open)
            m_arguments.append(m_current);
        m_current.clear();
        m_open = false;
    }
    void appendWhole(const QString& argument)
    {
        close();
        m_arguments.append(argument);
    }
    QStringList take()
    {
        close();
        return m_arguments;
    }

private:
    QStringList m_arguments;
    QString m_current;
    bool m_open = false;
};

}

QStringList DesktopEntryExec::command(const QString& execValue, const QString& filePath, const Entry& entry,
                                      UrlCode urlCode)
{
    const QString fileUrl = filePath.isEmpty() || urlCode == UrlCode::Path
        ? filePath
        : QString::fromUtf8(QUrl::fromLocalFile(filePath).toEncoded());
    ArgumentList arguments;
    bool inQuotes = false;
    bool fileCode = false;
    for (qsizetype i = 0; i < execValue.size(); ++i) {
        const QChar c = execValue.at(i);
        const QChar next = i + 1 < execValue.size() ? execValue.at(i + 1) : QChar();
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else if (c == QLatin1Char('\\')) {
                if (next.isNull())
                    return {};
                arguments.append(next);
                ++i;
            } else if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
                arguments.append(next);
                ++i;
            } else {
                arguments.append(c);
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')) {
            arguments.close();
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
            arguments.open();
        } else if (c == QLatin1Char('%')) {
            ++i;
            switch (next.unicode()) {
            case 'f':
            case 'F':
                arguments.append(filePath);
                fileCode = true;
                break;
            case 'u':
            case 'U':
                arguments.append(fileUrl);
                fileCode = true;
                break;
            case 'i':
                if (!entry.icon.isEmpty()) {
                    arguments.appendWhole(QStringLiteral("--icon"));
                    arguments.appendWhole(entry.icon);
                }
                break;
            case 'c': arguments.append(entry.name); break;
            case 'k': arguments.append(entry.location); break;
            case '%': arguments.append(next); break;
            default: break;
            }
        } else {
            arguments.append(c);
        }
    }
    if (inQuotes)
        return {};
    QStringList result = arguments.take();
    if (result.isEmpty() || result.first().isEmpty())
        return {};
    if (!fileCode && !filePath.isEmpty())
        result.append(filePath);
    return result;
}

QString DesktopEntryExec::quote(const QStringList& arguments)
{
    QStringList quoted;
    for (const QString& argument : arguments)
        quoted.append(quoteArgument(argument));
    return quoted.join(QLatin1Char(' '));
}
