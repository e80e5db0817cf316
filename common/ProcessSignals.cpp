/*
 * Turns end signals into a main-thread call: the handler writes the signal as one byte to a
 * non-blocking pipe, and a socket notifier on the pipe's read end runs Drain from the event loop,
 * which empties the pipe and calls the stored callback. The pipe, old actions and handled flags
 * are globals that the constructor fills and the destructor undoes.
 */
#include "common/ProcessSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int CEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

int GPipe[2] = {-1, -1};
struct sigaction GOld[std::size(CEndSignals)];
bool GHandled[std::size(CEndSignals)] = {};

void OnEndSignal(int Signal) {
    // The interrupted code may be reading errno, so write's own errno must not leak into it.
    const int Saved = errno;
    const char Byte = static_cast<char>(Signal);
    // A full pipe already holds a wake-up: the byte may be lost.
    [[maybe_unused]] const ssize_t N = ::write(GPipe[1], &Byte, 1);
    errno = Saved;
}

} // namespace

void IgnoreFileSizeLimit() {
    std::signal(SIGXFSZ, SIG_IGN);
}

TEndSignals::TEndSignals() {
    // On failure both ends stay -1, so no handler is installed and Watch only stores the callback.
    if (::pipe2(GPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        GPipe[0] = GPipe[1] = -1;
        return;
    }
    struct sigaction Action = {};
    Action.sa_handler = OnEndSignal;
    // Calls the signal interrupts go on, as they would without the handler.
    Action.sa_flags = SA_RESTART;
    sigemptyset(&Action.sa_mask);
    for (std::size_t I = 0; I < std::size(CEndSignals); ++I) {
        GHandled[I] = false;
        if (::sigaction(CEndSignals[I], nullptr, &GOld[I]) != 0 || GOld[I].sa_handler == SIG_IGN)
            continue;
        GHandled[I] = ::sigaction(CEndSignals[I], &Action, nullptr) == 0;
    }
}

TEndSignals::~TEndSignals() {
    // Old actions go back before the pipe closes, so a late signal never writes to a closed
    // descriptor.
    for (std::size_t I = 0; I < std::size(CEndSignals); ++I)
        if (GHandled[I])
            ::sigaction(CEndSignals[I], &GOld[I], nullptr);
    delete FNotifier;
    for (int& End : GPipe) {
        if (End >= 0)
            ::close(End);
        End = -1;
    }
}

void TEndSignals::Watch(std::function<void()> OnSignal) {
    FOnSignal = std::move(OnSignal);
    // A second Watch only replaces the callback.
    if (GPipe[0] < 0 || FNotifier)
        return;
    FNotifier = new QSocketNotifier(GPipe[0], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Drain(); });
}

void TEndSignals::Drain() {
    char Bytes[16];
    bool Any = false;
    // Reads until the non-blocking pipe is empty (EAGAIN or 0), so any number of queued bytes
    // gives one call.
    for (;;) {
        const ssize_t N = ::read(GPipe[0], Bytes, sizeof Bytes);
        if (N > 0) {
            Any = true;
            continue;
        }
        if (N < 0 && errno == EINTR)
            continue;
        break;
    }
    if (Any && FOnSignal)
        FOnSignal();
}
