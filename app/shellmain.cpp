#include "shellmain.h"

#include "applicationroot.h"
#include "builddate.h"
#include "buildinfo.h"
#include "capturestorage.h"
#include "commandline.h"
#include "logger.h"
#include "memoryrelease.h"
#include "platformfactory.h"
#include "settingsfileformat.h"
#include "settingsmanager.h"
#include "singleinstanceprotocolhandler.h"
#include "startupfonts.h"
#include "terminationsignals.h"
#include "windowgeometry.h"

#include <QApplication>
#include <QIcon>
#include <QQuickStyle>
#include <QStyleHints>
#include <QSurfaceFormat>

#include <cstdio>
#include <optional>

namespace {

const QString kCategory = QStringLiteral("Main");
const QString kServerName = QStringLiteral("com.orvendale.kestrelio");
const QString kUrlScheme = QStringLiteral("kestrelio");

// The arguments as the application object would list them, before there is one.
QStringList commandLine(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int checkPermission(const QString& permission)
{
    QString reason;
    const int status = PlatformFactory::checkPermissionInThisProcess(permission.toLocal8Bit().constData(), &reason);
    if (!reason.isEmpty())
        std::fprintf(stderr, "kestrelio: %s not granted: %s\n", qPrintable(permission), qPrintable(reason));
    return status;
}

// Answers the requests that end the program before it starts; nullopt when it is to run.
std::optional<int> answerAndExit(const CommandLine& commandLine)
{
    switch (commandLine.request()) {
    case CommandLine::Request::Help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::fputs(qPrintable(CommandLine::version()), stdout);
        return 0;
    case CommandLine::Request::CheckPermission:
        return checkPermission(commandLine.value());
    case CommandLine::Request::UnknownOption:
        std::fprintf(stderr, "kestrelio: unknown option '%s'\n%s", qPrintable(commandLine.value()),
                     qPrintable(CommandLine::usage()));
        return 2;
    case CommandLine::Request::Run:
        break;
    }
    return std::nullopt;
}

// No window of the program waits for vertical sync.
void disableVerticalSync()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
}

}

void ShellMain::setUpApplication()
{
    WindowGeometry::instance();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication::styleHints()->setTabFocusBehavior(Qt::TabFocusAllControls);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationVersion(QLatin1String(BuildInfo::Version));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrelio"));
    // The product mark, as installed for menus and task bars.
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/desktop/kestrelio.svg")));
    // Every store opened without a format of its own reads the settings file as the settings manager does.
    QSettings::setDefaultFormat(SettingsFileFormat::format());
}

int ShellMain::run(int argc, char* argv[], SurfaceFormatSetup applySurfaceFormat)
{
    MemoryRelease::configureAllocator();
    const QStringList arguments = commandLine(argc, argv);
    if (const std::optional<int> exitCode = answerAndExit(CommandLine(arguments)))
        return *exitCode;

    // A second launch hands its request over before it connects to the display.
    switch (SingleInstanceProtocolHandler::handOver(kServerName, kUrlScheme, arguments)) {
    case SingleInstanceProtocolHandler::HandOver::Accepted:
        return 0;
    case SingleInstanceProtocolHandler::HandOver::NotAccepted:
        return 1;
    case SingleInstanceProtocolHandler::HandOver::NoPrimary:
        break;
    }
    // From here a request to quit waits for the event loop, also while start-up is under way.
    TerminationSignals::catchEarly();

    // Once, before any image is read: big enough for the tallest stitched frame.
    CaptureStorage::applyImageAllocationLimit();

    QApplication application(argc, argv);
    ShellMain::setUpApplication();

    // Also hands over when another instance became the primary in the meantime.
    SingleInstanceProtocolHandler singleInstance(kServerName, kUrlScheme);
    if (singleInstance.isRefused())
        return 1;
    if (!singleInstance.isPrimary())
        return 0;
    application.installEventFilter(&singleInstance);
    disableVerticalSync();
    if (applySurfaceFormat)
        applySurfaceFormat();

    Logger::setLevelFromEnvironment();
    KLOG_INFO(kCategory, QStringLiteral("Starting %1 v%2 (built on %3)")
                             .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion(),
                                  QLatin1String(BuildDate::Text)));
    StartupFonts::load();
    // The settings first: making their file and lock fit to use may take a moment, and a lock another
    // program holds is waited for until it goes or the program is asked to quit.
    SettingsFileFormat::setStopWaiting(&TerminationSignals::caught);
    SettingsManager::instance();
    if (TerminationSignals::caught()) {
        KLOG_INFO(kCategory, QStringLiteral("Asked to quit while starting; quitting"));
        return 0;
    }

    ApplicationRoot root(&singleInstance);
    return root.exec();
}
