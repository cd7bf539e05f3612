#include "x11/x11eyedroppergrab.h"

#include <QGuiApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// Takes the eyedropper's pointer grab, says "held", and crashes 300 ms later under a crash reporter that
// takes three seconds, as a core dump may: the grab must be given back before the process ends.

namespace {

constexpr int kReporterExitCode = 70;

void slowCrashReporter(int)
{
    ::sleep(3);
    ::_exit(kReporterExitCode);
}

}

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    struct sigaction reporter {};
    reporter.sa_handler = &slowCrashReporter;
    sigemptyset(&reporter.sa_mask);
    ::sigaction(SIGSEGV, &reporter, nullptr);
    X11EyedropperGrab grab;
    if (!grab.begin())
        return 1;
    std::puts("held");
    std::fflush(stdout);
    QTimer::singleShot(300, [] { ::raise(SIGSEGV); });
    return application.exec();
}
