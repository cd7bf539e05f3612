/*
 * Turns a snapshot into text, JSON or a link without looking anything up, apart from the current
 * time in the text report. Small helpers in the unnamed namespace build one section or one summary
 * each; text() joins the sections, metaData() collects the summaries, and createPostUrl() puts
 * that JSON into a query. The long and short forms share the helpers for architecture, channel,
 * numbers and permission words, so a change there shows in both. The helpers also decide how a
 * value that was not found out is worded, so that a default is not mistaken for a finding.
 */
#include "diagnosticsreport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QStringList>

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

QString grantedDenied(bool granted)
{
    return granted ? QStringLiteral("granted") : QStringLiteral("denied");
}

// The shortest digits that read back to the same value: 2 for 2.0, 1.25 for 1.25.
QString shortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The build's architecture is named only when it is known and differs, as for a translated
// program: "arm64" with a build for "x86_64" gives "arm64 (built for x86_64)", while two equal
// names give just "arm64".
QString architecture(const DiagnosticsSnapshot& snapshot)
{
    if (snapshot.buildArchitecture.isEmpty() || snapshot.buildArchitecture == snapshot.cpuArchitecture)
        return snapshot.cpuArchitecture;
    return QStringLiteral("%1 (built for %2)").arg(snapshot.cpuArchitecture, snapshot.buildArchitecture);
}

// Prefers the channel the updater started with, since a channel changed in the settings can differ
// from it during this run. Without a running channel the chosen one stands in, so both places in
// the report then show the same name.
QString effectiveChannel(const DiagnosticsSnapshot& snapshot)
{
    return snapshot.runningUpdateChannel.isEmpty() ? snapshot.updateChannel : snapshot.runningUpdateChannel;
}

QString screenLine(qsizetype position, const DiagnosticsSnapshot::Screen& screen)
{
    // A second screen of 1920 by 1080 at scale 1.25 and 59.94 Hz, named "B", gives "2: B 1920x1080
    // @1.25x 60Hz". All texts go into one arg() call, so a percent sign in a screen's name is not
    // taken for a marker.
    return QStringLiteral("%1: %2 %3x%4 @%5x %6Hz%7")
        .arg(QString::number(position), screen.name, QString::number(screen.width),
             QString::number(screen.height), shortestNumber(screen.devicePixelRatio),
             QString::number(qRound64(screen.refreshRate)),
             screen.primary ? QStringLiteral(" (primary)") : QString());
}

QStringList appSection(const DiagnosticsSnapshot& snapshot)
{
    return {
        QStringLiteral("[App]"),
        QStringLiteral("Version: ") + snapshot.appVersion,
        QStringLiteral("Build: %1 (%2)").arg(snapshot.buildNumber, snapshot.buildDate),
        QStringLiteral("Prerelease build: ") + yesNo(snapshot.prerelease),
        QStringLiteral("Update channel: %1 (running: %2)").arg(snapshot.updateChannel, effectiveChannel(snapshot)),
        QStringLiteral("Auto-check updates: ") + yesNo(snapshot.autoCheckUpdates),
        QStringLiteral("Qt: %1 (built against %2)").arg(snapshot.qtVersion, snapshot.qtBuildVersion),
    };
}

QStringList systemSection(const DiagnosticsSnapshot& snapshot)
{
    return {
        QStringLiteral("[System]"),
        QStringLiteral("OS: ") + snapshot.osName,
        QStringLiteral("Kernel: ") + snapshot.kernel,
        QStringLiteral("CPU architecture: ") + architecture(snapshot),
        QStringLiteral("Locale: ") + snapshot.locale,
        QStringLiteral("Machine ID: ") + snapshot.machineId,
    };
}

QStringList graphicsSection(const DiagnosticsSnapshot& snapshot)
{
    // An empty API name means the capabilities were not read. The section ends here, since the
    // texture size would still be its default 0 and look like a measured limit.
    if (snapshot.graphicsApi.isEmpty())
        return {QStringLiteral("[Graphics]"), QStringLiteral("Graphics API: not queried")};
    return {
        QStringLiteral("[Graphics]"),
        QStringLiteral("Graphics API: ") + snapshot.graphicsApi,
        QStringLiteral("Device: ") + (snapshot.deviceName.isEmpty() ? QStringLiteral("unknown") : snapshot.deviceName),
        QStringLiteral("Max texture size: ") + QString::number(snapshot.maxTextureSize),
    };
}

QStringList screensSection(const DiagnosticsSnapshot& snapshot)
{
    QStringList lines{QStringLiteral("[Screens]")};
    // Positions are counted from 1 for the reader, in the order of the snapshot's list.
    for (qsizetype i = 0; i < snapshot.screens.size(); ++i)
        lines.append(screenLine(i + 1, snapshot.screens.at(i)));
    if (snapshot.screens.isEmpty())
        lines.append(QStringLiteral("(none)"));
    return lines;
}

QStringList permissionsSection(const DiagnosticsSnapshot& snapshot)
{
    // Both permission flags are false by default, so without this check a platform that needs no
    // permissions would be reported as "denied" twice.
    if (!snapshot.permissionsApplicable)
        return {QStringLiteral("[Permissions]"), QStringLiteral("Not applicable on this platform")};
    return {
        QStringLiteral("[Permissions]"),
        QStringLiteral("Screen recording: ") + grantedDenied(snapshot.screenRecordingGranted),
        QStringLiteral("Accessibility: ") + grantedDenied(snapshot.accessibilityGranted),
    };
}

// The numbers, flags and texts are printed as the snapshot holds them, so a snapshot taken without
// a settings store shows defaults here, such as a UI scale of 1. The save directory is not
// shortened here; that has to be done when the snapshot is filled.
QStringList settingsSection(const DiagnosticsSnapshot& snapshot)
{
    return {
        QStringLiteral("[Settings]"),
        QStringLiteral("UI scale: ") + shortestNumber(snapshot.uiScale),
        QStringLiteral("Theme: ") + snapshot.themeMode,
        QStringLiteral("Performance mode: ") + yesNo(snapshot.performanceMode),
        QStringLiteral("Experimental features: ") + yesNo(snapshot.experimentalFeatures),
        QStringLiteral("After capture: ") + snapshot.afterCaptureMode,
        QStringLiteral("Include window shadows: ") + yesNo(snapshot.includeWindowShadows),
        QStringLiteral("Save directory: ") + snapshot.saveDirectory,
        QStringLiteral("Launch at startup: ") + yesNo(snapshot.startWithSystem),
        QStringLiteral("Log level: ") + snapshot.logLevel,
        QStringLiteral("Hotkeys: ") + snapshot.hotkeys.join(QStringLiteral(", ")),
    };
}

// Has three outcomes: "not queried" without an API name, the API name alone without a device name,
// and otherwise "API / device".
QString gpuSummary(const DiagnosticsSnapshot& snapshot)
{
    if (snapshot.graphicsApi.isEmpty())
        return QStringLiteral("not queried");
    if (snapshot.deviceName.isEmpty())
        return snapshot.graphicsApi;
    return QStringLiteral("%1 / %2").arg(snapshot.graphicsApi, snapshot.deviceName);
}

QString permissionsSummary(const DiagnosticsSnapshot& snapshot)
{
    if (!snapshot.permissionsApplicable)
        return QStringLiteral("n/a");
    return QStringLiteral("screen:%1 accessibility:%2")
        .arg(grantedDenied(snapshot.screenRecordingGranted), grantedDenied(snapshot.accessibilityGranted));
}

// Gives size and scale only, as in "2560x1440@2x,1920x1080@1x", and leaves out names, refresh
// rates and the primary mark to keep the link short. No screens give an empty string.
QString screensSummary(const DiagnosticsSnapshot& snapshot)
{
    QStringList entries;
    for (const DiagnosticsSnapshot::Screen& screen : snapshot.screens) {
        entries.append(QStringLiteral("%1x%2@%3x").arg(QString::number(screen.width), QString::number(screen.height),
                                                      shortestNumber(screen.devicePixelRatio)));
    }
    return entries.join(QLatin1Char(','));
}

}

namespace DiagnosticsReport {

QString text(const DiagnosticsSnapshot& snapshot)
{
    // The time is in UTC, so reports from different time zones can be compared. It is taken when
    // the text is made, so the same snapshot gives a different line later.
    QStringList lines{
        QStringLiteral("%1 diagnostics").arg(snapshot.appName),
        QStringLiteral("Generated: ") + QDateTime::currentDateTimeUtc().toString(Qt::ISODate),
    };
    const QList<QStringList> sections{appSection(snapshot), systemSection(snapshot), graphicsSection(snapshot),
                                      screensSection(snapshot), permissionsSection(snapshot),
                                      settingsSection(snapshot)};
    for (const QStringList& section : sections) {
        // The empty entry becomes the blank line before each section when the lines are joined.
        lines.append(QString());
        lines.append(section);
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// QJsonObject keeps its keys sorted, so the order written here does not affect the output. The
// same snapshot therefore gives the same JSON, and with it the same link.
QJsonObject metaData(const DiagnosticsSnapshot& snapshot)
{
    return QJsonObject{
        {QStringLiteral("app"), snapshot.appVersion},
        {QStringLiteral("arch"), architecture(snapshot)},
        {QStringLiteral("channel"), effectiveChannel(snapshot)},
        {QStringLiteral("gpu"), gpuSummary(snapshot)},
        {QStringLiteral("machine"), snapshot.machineId},
        {QStringLiteral("os"), snapshot.osName},
        {QStringLiteral("permissions"), permissionsSummary(snapshot)},
        {QStringLiteral("qt"), snapshot.qtVersion},
        {QStringLiteral("screens"), screensSummary(snapshot)},
    };
}

QUrl createPostUrl(const DiagnosticsSnapshot& snapshot, const QString& siteRoot, const QString& boardId)
{
    QUrl url(siteRoot, QUrl::TolerantMode);
    // Replaces any path in the site root, so the link points at the root of the host.
    url.setPath(QStringLiteral("/"));
    QByteArray query = "createPost=true";
    // Without a board the parameter is left out entirely instead of being sent empty.
    if (!boardId.isEmpty())
        query += "&b=" + QUrl::toPercentEncoding(boardId);
    // Percent-encoding keeps an "&", "=" or "#" inside a value from ending the parameter: the
    // opening {"app" becomes %7B%22app%22. The result is plain ASCII, which is why the Latin-1
    // conversion below loses nothing.
    query += "&metaData=" + QUrl::toPercentEncoding(QJsonDocument(metaData(snapshot)).toJson(QJsonDocument::Compact));
    // Already encoded: the tolerant parse keeps every escape as it is.
    url.setQuery(QString::fromLatin1(query), QUrl::TolerantMode);
    return url;
}

QString sanitizePath(const QString& path, const QString& homePath)
{
    // An empty home path must be caught here, because every path starts with an empty string.
    if (path.isEmpty() || homePath.isEmpty())
        return path;
    if (path == homePath)
        return QStringLiteral("~");
    if (path.startsWith(homePath)) {
        // The path starts with the home path and is not equal to it, so it is longer and this
        // index exists. The character tells a folder inside from a neighbour: with home "/home/u",
        // "/home/u/pics" becomes "~/pics", but "/home/user2" has "s" here and stays unchanged.
        const QChar next = path.at(homePath.size());
        if (next == QLatin1Char('/') || next == QLatin1Char('\\'))
            return QLatin1Char('~') + path.mid(homePath.size());
    }
    return path;
}

}
