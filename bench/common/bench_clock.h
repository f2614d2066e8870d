#pragma once
// Wall-clock timing for benchmarks: the best or the median of several runs.

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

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

/// The median of the figures (0 for none).
inline double medianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace conferencia::bench
