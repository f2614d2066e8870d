#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs every target for a share
# of a bounded total time.
#
#   bash scripts/fuzz.sh [TOTAL_SECONDS] [TARGET...]
#
# TOTAL_SECONDS defaults to 120; fuzz_statement gets half of it, the other
# targets share the rest. The readers of trial balance files take inputs up
# to 1 MB under a 512 MB memory limit: a file that makes them take far more
# memory than its size is a fault found, not a slow run. Each target keeps its growing corpus in
# build-fuzz/corpus/<target>; an input that crashes is copied to
# fuzz/regressions/<target>/ (commit it: the ordinary test run replays that
# folder) and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-120}
shift || true
all_targets=(statement settings control_texts session_parameters arguments trial_balance workbook map_file text_input sql_script format_models regexp_pattern)
[ $# -gt 0 ] && targets=("$@") || targets=("${all_targets[@]}")

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
  -DCONFERENCIA_SANITIZE=ON -DCONFERENCIA_FUZZ=ON -DCONFERENCIA_BUILD_TESTS=OFF -DCONFERENCIA_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
build_targets=()
for t in "${targets[@]}"; do build_targets+=("fuzz_$t"); done
[[ " ${targets[*]} " == *" statement "* ]] && build_targets+=(fuzz_statement_seeds)
cmake --build build-fuzz -j"$(nproc)" --target "${build_targets[@]}"

# Seeds of the statement target: the consultation's stored statements and
# the statement texts written in the tests.
seeds=build-fuzz/seeds/statement
if [[ " ${targets[*]} " == *" statement "* ]]; then
  rm -rf "$seeds"
  mkdir -p "$seeds"
  build-fuzz/fuzz/fuzz_statement_seeds "$seeds"
  /usr/bin/python3 - "$seeds" tests <<'PY'
import hashlib, os, re, sys
out, folder = sys.argv[1], sys.argv[2]
literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
start = re.compile(r'^\s*(select|insert|update|delete|begin|set role)\b', re.I)
for dirpath, _, files in os.walk(folder):
    for name in files:
        if not name.endswith('.cpp'):
            continue
        text = open(os.path.join(dirpath, name), encoding='utf-8', errors='replace').read()
        # Adjacent literals form one statement.
        for block in re.finditer(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', text):
            joined = ''.join(literal.findall(block.group(0)))
            try:
                sql = bytes(joined, 'utf-8').decode('unicode_escape').encode('latin-1', errors='ignore')
            except Exception:
                continue
            if start.match(sql.decode('latin-1')):
                with open(os.path.join(out, hashlib.sha1(sql).hexdigest()), 'wb') as f:
                    f.write(sql)
PY
fi

secs_for() {
  local n=${#targets[@]}
  if [ "$n" -eq 1 ]; then echo "$total"; return; fi
  if [ "$1" = statement ]; then echo $(( total / 2 )); else echo $(( (total - total / 2) / (n - 1) )); fi
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
summary=()
for t in "${targets[@]}"; do
  secs=$(secs_for "$t")
  [ "$secs" -lt 1 ] && secs=1
  corpus=build-fuzz/corpus/$t
  artifacts=build-fuzz/artifacts/$t
  mkdir -p "$corpus" "$artifacts" "fuzz/regressions/$t"
  inputs=("$corpus" "fuzz/regressions/$t")
  [ -d "fuzz/seeds/$t" ] && inputs+=("fuzz/seeds/$t")
  [ -d "build-fuzz/seeds/$t" ] && inputs+=("build-fuzz/seeds/$t")
  options=()
  [ -f "fuzz/$t.dict" ] && options+=(-dict="fuzz/$t.dict")
  case $t in
    workbook|trial_balance) options+=(-max_len=1048576 -rss_limit_mb=512 -malloc_limit_mb=512) ;;
    *) options+=(-max_len=16384 -rss_limit_mb=2560) ;;
  esac
  log=build-fuzz/fuzz_$t.log
  echo "fuzz_$t: ${secs}s"
  if "build-fuzz/fuzz/fuzz_$t" -max_total_time="$secs" -timeout=20 \
       -print_final_stats=1 -artifact_prefix="$artifacts/" "${options[@]}" "${inputs[@]}" >"$log" 2>&1; then
    :
  else
    failed=1
    echo "fuzz_$t FAILED; last lines of $log:"
    tail -n 40 "$log"
    for a in "$artifacts"/*; do
      [ -f "$a" ] && cp "$a" "fuzz/regressions/$t/" && echo "kept $(basename "$a") in fuzz/regressions/$t/"
    done
  fi
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo 0)
  summary+=("fuzz_$t: $runs inputs in ${secs}s")
  total_runs=$(( ${total_runs:-0} + ${runs:-0} ))
done
printf '%s\n' "${summary[@]}"
echo "total: ${total_runs:-0} inputs, $([ $failed -eq 0 ] && echo "nothing found" || echo "FAILURES kept in fuzz/regressions")"
exit $failed
