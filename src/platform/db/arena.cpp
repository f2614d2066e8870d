#include "arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace conferencia::db {
namespace {

constexpr size_t kFirstSlab = size_t{64} << 10;
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargestSlab = size_t{64} << 20;

size_t roundUp(size_t value, size_t to) { return (value + to - 1) / to * to; }

}  // namespace

void Arena::FreeDeleter::operator()(void *p) const { std::free(p); }

void *Arena::allocate(size_t bytes) {
    bytes = roundUp(bytes ? bytes : 1, 16);
    if (bytes > left_) {
        size_t size = lastSlab_ ? std::min(lastSlab_ * 2, kLargestSlab) : kFirstSlab;
        size = std::max(size, bytes);
        void *slab;
        if (size >= kHugePage) {
            size = roundUp(size, kHugePage);
            slab = std::aligned_alloc(kHugePage, size);
            if (slab) ::madvise(slab, size, MADV_HUGEPAGE);
        } else {
            slab = std::malloc(size);
        }
        if (!slab) throw std::bad_alloc();
        slabs_.emplace_back(slab);
        next_ = static_cast<char *>(slab);
        left_ = size;
        lastSlab_ = size;
    }
    void *p = next_;
    next_ += bytes;
    left_ -= bytes;
    return p;
}

void Arena::clear() {
    slabs_.clear();
    next_ = nullptr;
    left_ = 0;
    lastSlab_ = 0;
}

}  // namespace conferencia::db
