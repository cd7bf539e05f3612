#include "x11/x11grabcrashrelease.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <unistd.h>

namespace {

constexpr std::array<int, 5> kFatalSignals{SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The core protocol's UngrabPointer request, in the connection's native byte order: its length counts
// four-byte units, and time 0 is CurrentTime.
struct UngrabPointerRequest
{
    uint8_t opcode = 27;
    uint8_t unused = 0;
    uint16_t length = 2;
    uint32_t time = 0;
};
static_assert(sizeof(UngrabPointerRequest) == 8);

std::atomic<int> g_socket{-1};
std::array<struct sigaction, kFatalSignals.size()> g_previous{};
bool g_installed = false;

void writeUngrab(int socket)
{
    static constexpr UngrabPointerRequest request;
    [[maybe_unused]] const ssize_t written = ::write(socket, &request, sizeof request);
}

void onFatalSignal(int signalNumber)
{
    const int socket = g_socket.exchange(-1);
    if (socket >= 0)
        writeUngrab(socket);
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
        if (kFatalSignals[i] == signalNumber)
            ::sigaction(signalNumber, &g_previous[i], nullptr);
    }
    ::raise(signalNumber);
}

void install()
{
    struct sigaction action {};
    action.sa_handler = &onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;
    for (std::size_t i = 0; i < kFatalSignals.size(); ++i)
        ::sigaction(kFatalSignals[i], &action, &g_previous[i]);
    g_installed = true;
}

}

void X11GrabCrashRelease::arm(int socket)
{
    if (!g_installed)
        install();
    g_socket.store(socket);
}

void X11GrabCrashRelease::disarm()
{
    g_socket.store(-1);
}
