#!/bin/sh
# The Debian package as Debian would take it: built hardened in a tree of
# its own (build_package.sh), without a complaint of lintian, every binary
# hardened, its files where Debian wants them, and installed with dpkg into
# a Debian root that holds nothing but the Essential packages and its
# declared dependencies, where the command runs and a C host built with the
# package's pkg-config file loads the library and the extension.
#   check_package.sh SOURCE_DIR PACKAGE_BUILD_DIR
set -eu
source_dir=$1 build=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sh "$here/build_package.sh" "$source_dir" "$build" "$work/out" >"$work/build.log" 2>&1 || {
  tail -n 40 "$work/build.log"
  exit 1
}
deb=$(ls "$work"/out/conferencia_*.deb)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
moduledir=/usr/lib/$multiarch/conferencia

# lintian, with the package's own overrides: no error, no warning.
lintian --fail-on error,warning --tag-display-limit 0 "$work"/out/*.deb "$work"/out/*.ddeb >"$work/lintian" 2>&1 || {
  echo "lintian:"
  cat "$work/lintian"
  exit 1
}

# The files, their owner and their permissions: executables in bin, nothing
# else executable; the modules in their own folder, none on the linker's.
dpkg-deb -c "$deb" >"$work/listing"
awk '{ sub(/^\.\//, "/", $6); print $1, $2, $6 }' "$work/listing" >"$work/contents"
for path in /usr/bin/conferencia "$moduledir/libconferencia.so" "$moduledir/libnorva_server.so" \
  /usr/include/conferencia.h "/usr/lib/$multiarch/pkgconfig/conferencia.pc" \
  /usr/share/applications/conferencia-consulta.desktop /usr/share/man/man1/conferencia.1.gz \
  /usr/share/doc/conferencia/copyright /usr/share/doc/conferencia/changelog.gz; do
  grep -q " $path\$" "$work/contents" || {
    echo "missing from the package: $path"
    cat "$work/contents"
    exit 1
  }
done
awk -v moduledir="$moduledir" '
  $2 != "root/root" { print "not owned by root: " $0 }
  $1 ~ /^d/ && $1 != "drwxr-xr-x" { print "directory not 755: " $0 }
  $1 ~ /^-/ && $3 ~ /^\/usr\/bin\// && $1 != "-rwxr-xr-x" { print "program not 755: " $0 }
  $1 ~ /^-/ && $3 !~ /^\/usr\/bin\// && $1 != "-rw-r--r--" { print "file not 644: " $0 }
  $3 ~ /\/usr\/lib\/[^\/]+\/[^\/]+\.so/ { print "a module on the linker'"'"'s search path: " $0 }
' "$work/contents" >"$work/wrong"
if [ -s "$work/wrong" ]; then
  cat "$work/wrong"
  exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libsqlite3-0 libpcre2-8-0 qt6-qpa-plugins qt6-translations-l10n; do
  case "$depends" in *"$dependency"*) ;; *)
    echo "Depends lacks $dependency: $depends"
    exit 1
    ;;
  esac
done

# Hardening, read off the packaged binaries.
dpkg -x "$deb" "$work/files"
for binary in "$work/files/usr/bin/conferencia" "$work/files$moduledir/libconferencia.so" \
  "$work/files$moduledir/libnorva_server.so"; do
  sh "$here/check_hardening.sh" "$binary"
done

# A Debian root of the package's dependencies only; dpkg installs the
# package there and everything runs inside it.
if [ "$(id -u)" -ne 0 ]; then
  echo "lintian, hardening and contents ok; the installation into a Debian root needs root (chroot): skipped"
  exit 77
fi
root="$work/root"
sh "$here/make_debian_root.sh" "$root" "$deb" >"$work/root.log" 2>&1 || {
  cat "$work/root.log"
  exit 1
}
cp "$deb" "$root/tmp/conferencia.deb"
inside() {
  unshare --mount --pid --fork --mount-proc="$root/proc" chroot "$root" \
    env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/tmp LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen \
    XDG_RUNTIME_DIR=/tmp/run CONFERENCIA_CONFIG=/tmp/conferencia.ini XDG_DATA_HOME=/tmp/data "$@"
}
mkdir -m 700 "$root/tmp/run"
inside dpkg -i /tmp/conferencia.deb >"$work/dpkg.log" 2>&1 || {
  echo "dpkg -i in a root of the declared dependencies failed:"
  cat "$work/dpkg.log"
  exit 1
}
# Qt's Brazilian Portuguese texts come with the dependencies.
[ -f "$root/usr/share/qt6/translations/qtbase_pt_BR.qm" ] || {
  echo "the dependency root lacks Qt's Brazilian Portuguese translation (qt6-translations-l10n)"
  exit 1
}
inside conferencia --help | grep -q "consulta" || {
  echo "conferencia --help failed in the dependency root"
  exit 1
}
inside conferencia demo-db --saida /tmp/demo.db --scale 1000 >"$work/demo.log" 2>&1 || {
  echo "conferencia demo-db failed in the dependency root:"
  cat "$work/demo.log"
  exit 1
}
companies=$(inside conferencia sql --database /tmp/demo.db -- "select count(*) from norva_fis.empresa" 2>&1) &&
  printf '%s\n' "$companies" | grep -Eq '^[[:space:]]*[1-9][0-9]*[[:space:]]*$' || {
  echo "conferencia sql in the dependency root did not count the demo's companies: $companies"
  exit 1
}

export PKG_CONFIG_PATH="$root/usr/lib/$multiarch/pkgconfig"
cc -std=c99 -Wall -Werror $(pkg-config --define-variable=prefix="$root/usr" --cflags conferencia) \
  "-DLIBRARY_FILE=\"$(pkg-config --variable=library conferencia)\"" \
  "-DEXTENSION_FILE=\"$(pkg-config --variable=extension conferencia)\"" \
  "$here/package_host.c" -o "$root/tmp/package_host" -lsqlite3 $(pkg-config --libs conferencia)
inside /tmp/package_host /tmp/demo.db || {
  echo "a host built with the package's pkg-config file failed in the dependency root"
  exit 1
}

inside dpkg --purge conferencia >>"$work/dpkg.log" 2>&1
if [ -e "$root$moduledir" ] || [ -e "$root/usr/bin/conferencia" ]; then
  echo "dpkg --purge left files behind"
  exit 1
fi
echo "package ok: $(basename "$deb"), installed and run in a root of $(tail -n 1 "$work/root.log")"
