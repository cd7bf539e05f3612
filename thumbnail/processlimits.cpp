/*
 * Caps the memory, CPU time, wall-clock time and threads of the calling process. Limits are only
 * ever lowered, and the alarm's handler is installed before the alarm is set, so that its expiry
 * ends in the chosen exit status.
 */
#include "processlimits.h"

#include <QThreadPool>

#include <algorithm>
#include <csignal>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

void lowerLimit(int resource, rlim_t wanted)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return;
    // An inherited CPU limit of 3 seconds stays 3, while an unlimited one becomes 5.
    const auto lowered = [wanted](rlim_t current) {
        return current == RLIM_INFINITY ? wanted : std::min(current, wanted);
    };
    limit.rlim_cur = lowered(limit.rlim_cur);
    limit.rlim_max = lowered(limit.rlim_max);
    setrlimit(resource, &limit);
}

extern "C" void exitOnAlarm(int)
{
    // _exit may be called from a signal handler; exit may not, as it runs destructors and exit
    // handlers.
    _exit(ProcessLimits::AlarmExitStatus);
}

} // namespace

void ProcessLimits::apply()
{
    lowerLimit(RLIMIT_AS, rlim_t(AddressSpaceBytes));
    lowerLimit(RLIMIT_CPU, rlim_t(CpuSeconds));
    mallopt(M_ARENA_MAX, 1);
    QThreadPool::globalInstance()->setMaxThreadCount(WorkerThreads);

    struct sigaction action{};
    action.sa_handler = exitOnAlarm;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    // An alarm inherited through exec that would fire sooner stays as it was.
    const unsigned inherited = alarm(AlarmSeconds);
    if (inherited > 0 && inherited < AlarmSeconds)
        alarm(inherited);
}
