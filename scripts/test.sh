#!/usr/bin/env bash
# Builds conferencia with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, then fuzzes every parser of outside input for a bounded
# time (FUZZ_SECONDS, default 120; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONFERENCIA_SANITIZE=ON -DCONFERENCIA_BUILD_BENCH=OFF >/dev/null
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-test && ctest --output-on-failure -j"$(nproc)")
if [ "${FUZZ_SECONDS:-120}" -gt 0 ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-120}"
fi
