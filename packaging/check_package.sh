#!/bin/sh
# Builds the Debian package of a build tree, checks its contents and its
# dependencies, unpacks it into a scratch root, runs the command from there
# and builds a C host with the package's pkg-config file.
#   check_package.sh BUILD_DIR PREFIX LIBDIR [C_FLAGS...]
set -eu
build=$1 prefix=$2 libdir=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/conferencia_*.deb)

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
for path in "$prefix/bin/conferencia" "$prefix/$libdir/libconferencia.so" "$prefix/$libdir/libnorva_server.so" \
  "$prefix/include/conferencia.h" "$prefix/$libdir/pkgconfig/conferencia.pc" \
  "$prefix/share/applications/conferencia-consulta.desktop" "$prefix/share/man/man1/conferencia.1"; do
  grep -qx "$path" "$work/contents" || {
    echo "missing from the package: $path"
    cat "$work/contents"
    exit 1
  }
done
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libsqlite3-0 qt6-qpa-plugins; do
  case "$depends" in *"$dependency"*) ;; *)
    echo "Depends lacks $dependency: $depends"
    exit 1
    ;;
  esac
done

root="$work/root"
dpkg -x "$deb" "$root"
ASAN_OPTIONS=detect_leaks=0 "$root$prefix/bin/conferencia" --help | grep -q "consulta" || {
  echo "conferencia --help from the package failed"
  exit 1
}

cat >"$work/host.c" <<'HOST'
#include <conferencia.h>
#include <dlfcn.h>
#include <stdio.h>
int main(int argc, char **argv) {
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) { fprintf(stderr, "%s\n", dlerror()); return 1; }
    conferencia_db_handle handle = {CONFERENCIA_HANDLE_MAGIC, sizeof handle, CONFERENCIA_KIND_SQLITE, 0, 0};
    (void)handle;
    const int found = dlsym(library, "DBSync") && dlsym(library, "Ex_F_ConsultaFinanceiroContabil") &&
                      dlsym(library, "LibExit") && dlsym(library, "conferencia_ultimo_erro");
    return found ? 0 : 1;
}
HOST
pc="pkg-config --define-variable=prefix=$root$prefix"
export PKG_CONFIG_PATH="$root$prefix/$libdir/pkgconfig"
cc -std=c99 -Wall -Werror "$@" $($pc --cflags conferencia) "$work/host.c" -o "$work/host" $($pc --libs conferencia)
ASAN_OPTIONS=detect_leaks=0 "$work/host" "$($pc --variable=library conferencia)" || {
  echo "the pkg-config host could not load the packaged library"
  exit 1
}
echo "package ok: $(basename "$deb")"
