#!/bin/sh
# The man page shows its accented letters as they are written: rendered by
# man in a UTF-8 locale, no "?" stands in for a letter. It has the sections a
# reader looks for, the version the command tells, and no word cut by a
# hyphen.
#   check_man_page.sh PAGE
set -eu
page=$1
head -n 1 "$page" | grep -q 'coding: UTF-8' || {
  echo "$page: the first line does not declare UTF-8"
  exit 1
}
shown=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$page" 2>&1 | cat)
for text in "Consulta Conferência Financeira" "opções" "CONEXÃO" "INSTRUÇÃO" "SYNOPSIS" "FILES" \
    "ENVIRONMENT" "CONFERENCIA_CONFIG" "EXIT STATUS" "EXAMPLES" "conferencia demo-db --saida demo.db" \
    "   demo-db:" "--company: o mesmo que --empresa" "conferencia 0."; do
  printf '%s\n' "$shown" | grep -qF -e "$text" || {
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
# A line that ends in a letter and a hyphen is a word man has cut.
if printf '%s\n' "$shown" | grep -qE '[[:alpha:]][-‐]$'; then
  echo "man cuts words at the end of a line:"
  printf '%s\n' "$shown" | grep -E '[[:alpha:]][-‐]$' | head -5
  exit 1
fi
echo "man page ok"
