#pragma once
// Passwords in memory: wiped as soon as they are no longer needed, and kept
// out of core files while they live. Header-only; no library to link.
//
// A command that holds a secret makes its process undumpable for as long as
// the secret lives (UndumpableScope): a crash then writes no core file and
// other processes of the user cannot read its memory. The library in a
// host's process never does that: the dumpable flag is the host's. There
// the secrets are only wiped (wipe(), Secret) and no copy is kept.

#include <sys/prctl.h>

#include <cstring>
#include <mutex>
#include <string>
#include <utility>

namespace conferencia::secrets {

/// Overwrites every byte the string holds, its spare capacity included (a
/// shorter value assigned over a longer one leaves the tail there), and
/// empties it. The buffer stays allocated: nothing is freed unwiped.
inline void wipe(std::string &s) noexcept {
    s.resize(s.capacity());  // within the capacity: never allocates
    ::explicit_bzero(s.data(), s.size());
    s.clear();
}

/// A secret's bytes, wiped when they go. Not copyable: each copy would be
/// one more to wipe. A moved-from Secret is empty and wiped.
class Secret {
public:
    Secret() = default;
    /// Takes the value; what the argument kept (a short string's own bytes) is wiped.
    explicit Secret(std::string &&value) : value_(std::move(value)) { secrets::wipe(value); }
    Secret(Secret &&other) noexcept : value_(std::move(other.value_)) { secrets::wipe(other.value_); }
    Secret &operator=(Secret &&other) noexcept {
        if (this != &other) {
            secrets::wipe(value_);
            value_ = std::move(other.value_);
            secrets::wipe(other.value_);
        }
        return *this;
    }
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    ~Secret() { secrets::wipe(value_); }

    const std::string &value() const { return value_; }
    bool empty() const { return value_.empty(); }
    /// Wipes the value now, once it has been used.
    void wipe() noexcept { secrets::wipe(value_); }

private:
    std::string value_;
};

/// While at least one lives, the process is not dumpable
/// (PR_SET_DUMPABLE 0); after the last one the flag is what it was before
/// the first. For commands only: never in a host's process.
class UndumpableScope {
public:
    UndumpableScope() {
        const std::lock_guard lock(mutex());
        if (depth()++ == 0) {
            previous() = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
            ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        }
    }
    ~UndumpableScope() {
        const std::lock_guard lock(mutex());
        if (--depth() == 0 && previous() == 1) ::prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }
    UndumpableScope(const UndumpableScope &) = delete;
    UndumpableScope &operator=(const UndumpableScope &) = delete;

private:
    static std::mutex &mutex() {
        static std::mutex m;
        return m;
    }
    static int &depth() {
        static int d = 0;
        return d;
    }
    static int &previous() {
        static int p = 1;
        return p;
    }
};

}  // namespace conferencia::secrets
