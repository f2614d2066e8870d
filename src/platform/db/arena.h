#pragma once
// Memory for the rows of large results: slabs that grow geometrically and are
// freed all at once. Large slabs are aligned to 2 MiB and advised as huge
// pages, so that filling a million-row result takes a few hundred page faults
// instead of tens of thousands (each costly on virtual machines).

#include <cstddef>
#include <memory>
#include <vector>

namespace conferencia::db {

class Arena {
public:
    Arena() = default;
    Arena(const Arena &) = delete;
    Arena &operator=(const Arena &) = delete;
    Arena(Arena &&) = default;
    Arena &operator=(Arena &&) = default;

    /// Uninitialised memory for `bytes`, aligned to 16 bytes; valid until clear().
    void *allocate(size_t bytes);
    void clear();

private:
    struct FreeDeleter {
        void operator()(void *p) const;
    };
    std::vector<std::unique_ptr<void, FreeDeleter>> slabs_;
    char *next_ = nullptr;
    size_t left_ = 0;
    size_t lastSlab_ = 0;
};

}  // namespace conferencia::db
