#!/bin/sh
# The hardening of one ELF file, read as Debian's hardening-check reads it
# from its headers, its dynamic section and the symbols it imports:
#   read-only relocations (-z relro) bound at start-up (-z now);
#   an executable position independent (type DYN, marked PIE);
#   the stack protector: __stack_chk_fail imported;
#   _FORTIFY_SOURCE: a fortified __*_chk function imported, or none of the
#   C library's functions that have a fortified variant.
#   check_hardening.sh FILE
set -eu
# readelf speaks the user's language: its headings are read in English.
export LC_ALL=C
file=$1
name=$(basename "$file")
imports=$(mktemp)
trap 'rm -f "$imports"' EXIT
status=0
fail() {
  echo "$name: $1"
  status=1
}

headers=$(readelf -W -h -l -d "$file")
printf '%s\n' "$headers" | grep -q 'GNU_RELRO' || fail "no read-only relocations (-z relro)"
printf '%s\n' "$headers" | grep -Eq '\(BIND_NOW\)|\(FLAGS\).* NOW|\(FLAGS_1\).* NOW' || fail "not bound at start-up (-z now)"
case "$name" in *.so) ;; *)
  printf '%s\n' "$headers" | grep -Eq 'Type:[[:space:]]+DYN' && printf '%s\n' "$headers" | grep -Eq '\(FLAGS_1\).* PIE' ||
    fail "not position independent (-pie)"
  ;;
esac

readelf -W --dyn-syms "$file" | awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' | sort -u >"$imports"
grep -qx '__stack_chk_fail' "$imports" || fail "no stack protector (-fstack-protector-strong)"
if ! grep -Eqx '__[a-z0-9_]+_chk' "$imports"; then
  unprotected=$(readelf -W --dyn-syms "$(cc -print-file-name=libc.so.6)" |
    awk '{ sub(/@.*/, "", $8) } $8 ~ /^__[a-z0-9_]+_chk$/ { sub(/^__/, "", $8); sub(/_chk$/, "", $8); print $8 }' |
    sort -u | grep -Fxf - "$imports" | tr '\n' ' ' || true)
  [ -z "$unprotected" ] || fail "calls ${unprotected}without _FORTIFY_SOURCE"
fi
exit $status
