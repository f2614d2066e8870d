#include "counted_heap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace testing {
namespace {

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};
std::atomic<size_t> limit{SIZE_MAX};

// Each block carries its size in front of it, where a 16-byte alignment keeps
// the caller's bytes aligned as operator new promises.
constexpr size_t kHeader = 16;

void *take(size_t size) {
    if (size > limit.load() || held.load() > limit.load() - size) throw std::bad_alloc();
    void *block = std::malloc(size + kHeader);
    if (!block) throw std::bad_alloc();
    *static_cast<size_t *>(block) = size;
    const size_t now = held.fetch_add(size) + size;
    size_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char *>(block) + kHeader;
}

void give(void *p) noexcept {
    if (!p) return;
    void *block = static_cast<char *>(p) - kHeader;
    held.fetch_sub(*static_cast<size_t *>(block));
    std::free(block);
}

}  // namespace

size_t heldBytes() { return held.load(); }
size_t heldPeak() { return peak.load(); }
void resetHeldPeak() { peak.store(held.load()); }
void limitHeld(size_t bytes) { limit.store(bytes); }

}  // namespace testing

void *operator new(size_t size) { return testing::take(size); }
void *operator new[](size_t size) { return testing::take(size); }
void *operator new(size_t size, const std::nothrow_t &) noexcept {
    try {
        return testing::take(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](size_t size, const std::nothrow_t &) noexcept {
    try {
        return testing::take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void *p) noexcept { testing::give(p); }
void operator delete[](void *p) noexcept { testing::give(p); }
void operator delete(void *p, size_t) noexcept { testing::give(p); }
void operator delete[](void *p, size_t) noexcept { testing::give(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { testing::give(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { testing::give(p); }
