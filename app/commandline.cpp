/*
 * Sorts the arguments into one request with at most one value. A permission check is recognised
 * first by its exact shape; otherwise a single pass looks for help or version, skips Qt's own
 * options and remembers the first option it does not know. Paths and URLs are passed over and
 * leave the request at Run.
 */
#include "commandline.h"

#include "buildinfo.h"
#include "platformfactory.h"

#include <QSet>

namespace {

// Qt's own command-line options, accepted with one dash or two; the first ones take a value.
const QSet<QString> kQtOptionsWithValue = {
    QStringLiteral("platform"), QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
    QStringLiteral("plugin"), QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"), QStringLiteral("session"), QStringLiteral("display"),
    QStringLiteral("geometry"), QStringLiteral("style"), QStringLiteral("stylesheet"),
};
const QSet<QString> kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"), QStringLiteral("dograb"),
    QStringLiteral("sync"),
};

bool isOption(const QString& argument)
{
    // A lone "-" is treated as an ordinary argument.
    return argument.size() > 1 && argument.startsWith(QLatin1Char('-'));
}

// The option's name without its dashes and without an "=value" part.
QString optionName(const QString& argument)
{
    // Both "-style=fusion" and "--style=fusion" give "style".
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    return name.section(QLatin1Char('='), 0, 0);
}

}

CommandLine::CommandLine(const QStringList& arguments)
{
    const QString checkPermission = QLatin1String(kCheckPermissionFlag);
    // Matches only the program name, the flag and one name, three arguments in all. In any other
    // arrangement the loop below passes over the flag.
    if (arguments.size() == 3 && arguments.at(1) == checkPermission) {
        m_request = Request::CheckPermission;
        m_value = arguments.at(2);
        return;
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (!isOption(argument) || argument == checkPermission)
            continue;
        // Help and version end the scan and win over an unknown option met earlier, whose text is
        // cleared: "--foo --help" gives Help with an empty value.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            m_request = Request::Help;
            m_value.clear();
            return;
        }
        if (argument == QLatin1String("--version")) {
            m_request = Request::Version;
            m_value.clear();
            return;
        }
        const QString name = optionName(argument);
        if (kQtOptionsWithValue.contains(name)) {
            // In "-style fusion" the value is the next argument and is skipped with it, so a value
            // that looks like an option is not read as one. "-style=fusion" carries its own.
            if (!argument.contains(QLatin1Char('=')))
                ++i;
            continue;
        }
        if (kQtFlags.contains(name) || name.startsWith(QLatin1String("qmljsdebugger")))
            continue;
        // Only the first unknown option is kept, and the scan goes on because help or version may
        // still follow.
        if (m_request == Request::Run) {
            m_request = Request::UnknownOption;
            m_value = argument;
        }
    }
}

QString CommandLine::usage()
{
    return QStringLiteral("Usage: kestrelio [FILE | URL]...\n"
                          "Screenshots and annotations from the tray. Opens the documents, images and\n"
                          "kestrelio:// links given, in the running instance when there is one.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help                  Show this help and exit\n"
                          "      --version               Show the version and exit\n"
                          "      --check-permission NAME Check a permission (screen-recording,\n"
                          "                              accessibility) and exit with 0 when granted\n");
}

QString CommandLine::version()
{
    return QStringLiteral("kestrelio %1\n").arg(QLatin1String(BuildInfo::Version));
}
