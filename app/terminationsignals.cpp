/*
 * Carries termination signals from an asynchronous handler into Qt's event loop through one
 * process-wide pipe. catchSignals() sets up pipe and handlers once, whether catchEarly() or the
 * constructor comes first; the notifier then wakes readPipe(), which emits one signal for each
 * byte.
 */
#include "terminationsignals.h"

#include "logger.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kCategory = QStringLiteral("Main");
constexpr int kHandled[] = {SIGTERM, SIGINT, SIGHUP};
int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_caught = 0;

void writeSignal(int signalNumber)
{
    // write() may change errno, and the handler can interrupt code that is about to read it, so
    // the value is put back. Only async-signal-safe work belongs in this function.
    const int savedErrno = errno;
    g_caught = 1;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a request to quit.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

// The pipe and the handlers, once for both an early catch and the instance.
bool catchSignals()
{
    if (g_pipe[0] >= 0)
        return true;
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and the loop in
    // readPipe() ends once the pipe is empty. The pipe must exist before the handlers that write
    // to it.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        KLOG_WARN(kCategory, QStringLiteral("No pipe for termination signals: %1").arg(QString::fromLocal8Bit(strerror(errno))));
        return false;
    }
    for (const int signalNumber : kHandled)
        setHandler(signalNumber, &writeSignal);
    return true;
}

}

void TerminationSignals::catchEarly()
{
    catchSignals();
}

bool TerminationSignals::caught()
{
    return g_caught != 0;
}

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (!catchSignals())
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
}

TerminationSignals::~TerminationSignals()
{
    if (m_notifier == nullptr)
        return;
    // Default actions come back before the pipe closes, so that no later signal writes to a closed
    // descriptor. The -1 lets a later instance set everything up again.
    for (const int signalNumber : kHandled)
        setHandler(signalNumber, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        KLOG_INFO(kCategory, QStringLiteral("Received signal %1").arg(int(byte)));
        emit received(int(byte));
    }
}
