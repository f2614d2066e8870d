#!/usr/bin/env bash
# Builds conferencia with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, in the C locale and again under pt_BR.UTF-8, then fuzzes
# every parser of outside input for a bounded time (FUZZ_SECONDS, default
# 120; 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCONFERENCIA_SANITIZE=ON -DCONFERENCIA_BUILD_BENCH=OFF >/dev/null
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The whole suite twice: in the C locale and under the Brazilian regional
# settings, where a conversion of data that follows the locale writes 1234,56.
# The check of the sources does not depend on the locale: it runs once.
(cd build-test && env -u LC_ALL -u LC_NUMERIC LANG=C ctest --output-on-failure -j"$(nproc)")
(cd build-test && env -u LC_ALL -u LC_NUMERIC LANG=pt_BR.UTF-8 ctest --output-on-failure -j"$(nproc)" -E '^LocaleFreeSources$')
if [ "${FUZZ_SECONDS:-120}" -gt 0 ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-120}"
fi
