#!/bin/sh
# The sqlite3 shell loads the server extension by its bare name (the entry
# point follows from the file name) and then reads the demo data with the
# server's objects.
#   sqlite_shell_load.sh CONFERENCIA_COMMAND EXTENSION_FILE [PRELOAD]
# PRELOAD: the sanitizer runtime, for an instrumented extension in the
# uninstrumented shell.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CONFERENCIA_CONFIG="$work/conferencia.ini" XDG_DATA_HOME="$work"
"$1" demo-db --out "$work/demo.db" --scale 1000 2>/dev/null
LD_LIBRARY_PATH="$(dirname "$2")" LD_PRELOAD="${3:-}" ASAN_OPTIONS=detect_leaks=0 \
  sqlite3 -bail "$work/demo.db" ".load libnorva_server" \
  "SELECT 'empresas:' || count(*) FROM NORVA_FIS__EMPRESA;" \
  "SELECT 'mensagem:' || SRV_MENSAGEM_ERRO('ORA-01476: divisor is equal to zero');" \
  "SELECT 'numero:' || ORA_TO_CHAR(1234.5, '9G999D00');"
