/*
 * Keeps one autostart entry on disk and holds only its name, so each query reads the entry file
 * again and sees changes made by the desktop or the user. Writing and reading mirror each other:
 * arguments are quoted for Exec and then escaped as a desktop entry string, and reading undoes the
 * two layers in the opposite order.
 */
#include "linux/xdgautostart.h"

#include "desktopentry.h"
#include "desktopentryexec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QLatin1String kGroup("[Desktop Entry]");

}

XdgAutostart::XdgAutostart(const QString& name)
    : m_name(name)
{
}

QString XdgAutostart::entryPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1String("/autostart/") + m_name + QLatin1String(".desktop");
}

// `error` must point to a string; it is written only on failure.
bool XdgAutostart::install(const QString& displayName, const QString& program, QString* error) const
{
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot create %1").arg(QFileInfo(path).absolutePath());
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        *error = file.errorString();
        return false;
    }
    const QString text = kGroup + QLatin1Char('\n')
        + QLatin1String("Type=Application\n")
        + QLatin1String("Name=") + DesktopEntry::escape(displayName) + QLatin1Char('\n')
        + QLatin1String("Exec=") + DesktopEntry::escape(execValue({program})) + QLatin1Char('\n')
        + QLatin1String("Terminal=false\n")
        + QLatin1String("X-GNOME-Autostart-enabled=true\n");
    file.write(text.toUtf8());
    // A failed write above needs no check of its own: QSaveFile remembers it, and commit() then
    // returns false and leaves any earlier entry untouched.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool XdgAutostart::remove(QString* error) const
{
    QFile file(entryPath());
    if (!file.exists() || file.remove())
        return true;
    *error = file.errorString();
    return false;
}

bool XdgAutostart::isEnabled() const
{
    const DesktopEntry entry(entryPath());
    // Only the exact text "false" in the GNOME key switches the entry off, so an entry without
    // that key still counts as enabled.
    return entry.value(QStringLiteral("Type")) == QLatin1String("Application") && !entry.boolean(QStringLiteral("Hidden"))
        && entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

QString XdgAutostart::program() const
{
    const QStringList arguments = parseExecValue(DesktopEntry(entryPath()).value(QStringLiteral("Exec")));
    return arguments.isEmpty() ? QString() : arguments.first();
}

bool XdgAutostart::isEnabledFor(const QString& program) const
{
    // The parameter hides the method of the same name, hence `this->`. The match is by exact text:
    // an entry that runs a bare name does not match the full path of the same program.
    return isEnabled() && this->program() == program;
}

QString XdgAutostart::execValue(const QStringList& arguments)
{
    return DesktopEntryExec::quote(arguments);
}

QStringList XdgAutostart::parseExecValue(const QString& value)
{
    return DesktopEntryExec::command(value);
}
