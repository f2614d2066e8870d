#pragma once
// Wall-clock timing for benchmarks: the best of several runs.

#include <algorithm>
#include <chrono>
#include <functional>

namespace conferencia::bench {

inline double secondsOf(const std::function<void()> &work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The fastest of `runs` runs, in seconds.
inline double bestOf(int runs, const std::function<void()> &work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) best = std::min(best, secondsOf(work));
    return best;
}

}  // namespace conferencia::bench
