#!/usr/bin/env bash
# Builds conferencia and opens the consultation on the embedded demo database
# (created on first use in the user's data folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFERENCIA_BUILD_TESTS=OFF -DCONFERENCIA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
data="${XDG_DATA_HOME:-$HOME/.local/share}/conferencia"
mkdir -p "$data"
if [ ! -f "$data/demo.db" ]; then
  ./build/src/cli/conferencia demo-db --saida "$data/demo.db"
fi
exec ./build/src/cli/conferencia consulta --database "$data/demo.db" "$@"
