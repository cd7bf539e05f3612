#include "desktopentry.h"

#include <QFile>
#include <QLocale>

namespace {

const QLatin1String kGroup("[Desktop Entry]");
// A desktop entry is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxEntryBytes = 1024 * 1024;

}

DesktopEntry::DesktopEntry(const QString& path)
    : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kMaxEntryBytes)
        return;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == kGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (!m_values.contains(key))
            m_values.insert(key, line.mid(equals + 1).trimmed());
    }
}

QString DesktopEntry::value(const QString& key) const
{
    return unescape(m_values.value(key));
}

QString DesktopEntry::localizedValue(const QString& key) const
{
    const QString locale = QLocale::system().name();
    const QString language = locale.section(QLatin1Char('_'), 0, 0);
    for (const QString& suffix : {locale, language}) {
        const QString localized = key + QLatin1Char('[') + suffix + QLatin1Char(']');
        if (!suffix.isEmpty() && m_values.contains(localized))
            return value(localized);
    }
    return value(key);
}

bool DesktopEntry::boolean(const QString& key) const
{
    return m_values.value(key) == QLatin1String("true");
}

QStringList DesktopEntry::list(const QString& key) const
{
    QStringList items;
    QString current;
    const QString stored = m_values.value(key);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\\') && i + 1 < stored.size() && stored.at(i + 1) == QLatin1Char(';')) {
            current += stored.at(++i);
        } else if (c == QLatin1Char(';')) {
            items.append(unescape(current));
            current.clear();
        } else {
            current += c;
        }
    }
    items.append(unescape(current));
    items.removeAll(QString());
    return items;
}

QString DesktopEntry::unescape(const QString& value)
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
            result += c;
            result += value.at(i);
            break;
        }
    }
    return result;
}

QString DesktopEntry::escape(const QString& value)
{
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': escaped += QLatin1String("\\\\"); break;
        case '\n': escaped += QLatin1String("\\n"); break;
        case '\t': escaped += QLatin1String("\\t"); break;
        case '\r': escaped += QLatin1String("\\r"); break;
        default: escaped += c;
        }
    }
    return escaped;
}
