#include "platform/spreadsheet/temporary_registry.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace conferencia::spreadsheet {
namespace {

constexpr int kSlots = 16;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum State : int { Free, Filling, Ready };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];

void removeTemporaries(int signal) {
    for (Slot &slot : g_slots)
        if (slot.state.load() == Ready) ::unlink(slot.path);
    // The signal is blocked while its handler runs: raised again, it ends
    // the process with the default action once the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Installed wherever the action is still the default one, at every
// registration: a child process that reset its signals gets it again.
void installHandlers() {
    for (const int signal : kSignals) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) != 0) continue;
        // A program that handles or ignores the signal itself keeps doing so.
        if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) continue;
        struct sigaction ours {};
        ours.sa_handler = removeTemporaries;
        sigemptyset(&ours.sa_mask);
        ::sigaction(signal, &ours, nullptr);
    }
}

}  // namespace

int registerTemporary(const std::string &path) {
    installHandlers();
    if (path.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling)) continue;
        std::memcpy(g_slots[i].path, path.c_str(), path.size() + 1);
        g_slots[i].state.store(Ready);
        return i;
    }
    return -1;
}

void unregisterTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) g_slots[slot].state.store(Free);
}

}  // namespace conferencia::spreadsheet
