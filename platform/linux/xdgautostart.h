#pragma once

#include <QString>
#include <QStringList>

// The freedesktop autostart entry that starts a program at login:
// $XDG_CONFIG_HOME/autostart/<name>.desktop.
class XdgAutostart
{
public:
    explicit XdgAutostart(const QString& name);

    QString entryPath() const;

    // Writes (atomically) an entry that runs `program` (a path, or a name the session finds on PATH) with
    // no arguments. False with `error` set on failure.
    bool install(const QString& displayName, const QString& program, QString* error) const;
    // Removes the entry; a missing entry counts as removed.
    bool remove(QString* error) const;
    // Whether an entry exists that the session will start.
    bool isEnabled() const;
    // The program the entry runs; empty without an entry or with a malformed Exec.
    QString program() const;
    // Whether an entry exists that the session will start and that runs `program`.
    bool isEnabledFor(const QString& program) const;

    // The Exec value that runs `arguments` (quoted and escaped as the desktop entry format wants), and
    // its inverse; parsing a malformed value gives an empty list.
    static QString execValue(const QStringList& arguments);
    static QStringList parseExecValue(const QString& value);

private:
    QString m_name;
};
