#include "cli/remove_on_interrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace conferencia::cli {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The handler may only use what is async-signal-safe: the path is copied
// here beforehand and unlink() and raise() are.
char removedPath[4096];
struct sigaction previous[sizeof kSignals / sizeof kSignals[0]];

void removeAndEnd(int signal) {
    ::unlink(removedPath);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    ::sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    ::raise(signal);
}

}  // namespace

RemoveOnInterrupt::RemoveOnInterrupt(const std::string &path) {
    if (path.size() >= sizeof removedPath) throw std::length_error("caminho longo demais: " + path);
    std::memcpy(removedPath, path.c_str(), path.size() + 1);
    struct sigaction action {};
    action.sa_handler = removeAndEnd;
    ::sigemptyset(&action.sa_mask);
    for (const int s : kSignals) ::sigaddset(&action.sa_mask, s);
    // A signal the caller ignores (nohup, a job in the background) stays ignored.
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous[i]);
        if (previous[i].sa_handler == SIG_IGN) ::sigaction(kSignals[i], &previous[i], nullptr);
    }
}

RemoveOnInterrupt::~RemoveOnInterrupt() {
    for (std::size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
}

}  // namespace conferencia::cli
