#!/bin/sh
# Runs the C host on a fresh demo database with settings of its own, so that
# the library's own login (a launch before DBSync) finds that database too.
#   run_c_host.sh CONFERENCIA_COMMAND LIBRARY EXTENSION C_HOST [WINDOW_CLOSER]
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CONFERENCIA_CONFIG="$work/conferencia.ini" XDG_DATA_HOME="$work"
"$1" demo-db --out "$work/demo.db" --scale 1000 2>/dev/null
printf 'servidor=%s\n' "$work/demo.db" >>"$CONFERENCIA_CONFIG"
"$4" "$2" "$3" "$work/demo.db" ${5:+"$5"}
