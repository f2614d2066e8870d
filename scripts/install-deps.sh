#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need.
# Idempotent: prints nothing and touches nothing when every package is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang-14 clang-tools-14 libclang-rt-14-dev locales
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n
  libsqlite3-dev sqlite3 libssl-dev libpcre2-dev
  unixodbc unixodbc-dev odbcinst libsqliteodbc
  libxlsxwriter-dev zlib1g-dev libedit-dev
  libgtest-dev libgmock-dev
  xvfb xauth poppler-utils
  help2man man-db dpkg-dev file lintian
  python3-openpyxl python3-xlrd python3-xlwt
  fonts-dejavu-core fonts-liberation2
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Brazilian regional settings our users have: the tests run under them too.
if ! locale -a 2>/dev/null | grep -qx 'pt_BR.utf8'; then
  echo "Generating the pt_BR.UTF-8 locale"
  $SUDO sed -i 's/^# *pt_BR.UTF-8 UTF-8/pt_BR.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
