#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The [Desktop Entry] group of a ".desktop" file: its keys as stored, read with the string escapes undone.
class DesktopEntry
{
public:
    // An unreadable file, a file far larger than any entry or one without the group reads as empty.
    explicit DesktopEntry(const QString& path);

    QString path() const { return m_path; }
    bool isEmpty() const { return m_values.isEmpty(); }
    bool contains(const QString& key) const { return m_values.contains(key); }
    // \s \n \t \r \\ undone; any other backslash stays for the quoting rules of the Exec key.
    QString value(const QString& key) const;
    // Name[de_DE], then Name[de], then Name, for the system locale.
    QString localizedValue(const QString& key) const;
    bool boolean(const QString& key) const;
    // A list value: ';'-separated, "\;" a literal semicolon.
    QStringList list(const QString& key) const;

    static QString unescape(const QString& value);
    static QString escape(const QString& value);

private:
    QString m_path;
    QHash<QString, QString> m_values;
};
