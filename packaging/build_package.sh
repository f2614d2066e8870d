#!/bin/sh
# Builds the Debian package as Debian builds its own packages: a Release
# build under /usr without sanitizers, tests or benchmarks, compiled and
# linked with dpkg-buildflags' flags and every hardening feature
# (_FORTIFY_SOURCE, the stack protector, read-only relocations bound at
# start-up). Leaves conferencia_VERSION_ARCH.deb and its -dbgsym package in
# OUTPUT_DIR.
#   build_package.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR
set -eu
source_dir=$(cd "$1" && pwd)
build=$2 output=$3
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags maps the current folder away from the debugging
# information: run in the sources, as dpkg-buildpackage does.
cd "$source_dir"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$source_dir" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCONFERENCIA_SANITIZE=OFF -DCONFERENCIA_FUZZ=OFF -DCONFERENCIA_BUILD_TESTS=OFF -DCONFERENCIA_BUILD_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $cppflags" \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_SHARED_LINKER_FLAGS=$ldflags" \
  "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" >/dev/null
cmake --build "$build"
mkdir -p "$output"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$output" >"$output/cpack.log" 2>&1 || {
  cat "$output/cpack.log"
  exit 1
}
rm -rf "$output/_CPack_Packages"

# CPack (3.25) writes the debug package's md5sums with the paths of its
# staging folder, and gives it no documents. Rebuilt as debhelper makes
# one: its own sums, files readable but not executable, and its document
# folder a link to the main package's, on which it depends.
ddeb=$(ls "$output"/conferencia-dbgsym_*.ddeb)
staging="$output/dbgsym"
rm -rf "$staging"
dpkg-deb -R "$ddeb" "$staging"
find "$staging/usr" -type f -exec chmod 0644 {} +
mkdir -p "$staging/usr/share/doc"
ln -s conferencia "$staging/usr/share/doc/conferencia-dbgsym"
(cd "$staging" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum >DEBIAN/md5sums)
dpkg-deb --root-owner-group -Zgzip --build "$staging" "$ddeb" >/dev/null
rm -rf "$staging"
