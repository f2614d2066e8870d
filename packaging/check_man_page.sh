#!/bin/sh
# The man page shows its accented letters as they are written: rendered by
# man in a UTF-8 locale, no "?" stands in for a letter.
#   check_man_page.sh PAGE
set -eu
page=$1
head -n 1 "$page" | grep -q 'coding: UTF-8' || {
  echo "$page: the first line does not declare UTF-8"
  exit 1
}
shown=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$page" 2>&1 | cat)
for text in "Consulta Conferência Financeira" "opções" "CONEXÃO" "INSTRUÇÃO"; do
  printf '%s\n' "$shown" | grep -qF "$text" || {
    echo "man does not show \"$text\":"
    printf '%s\n' "$shown" | head -20
    exit 1
  }
done
if printf '%s\n' "$shown" | grep -qF '??'; then
  echo "man shows \"??\" in place of letters:"
  printf '%s\n' "$shown" | grep -F '??' | head -5
  exit 1
fi
echo "man page ok"
