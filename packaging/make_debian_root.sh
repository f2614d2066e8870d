#!/bin/sh
# Lays out in ROOT a Debian system that holds only the Essential packages
# (what every Debian system has, as debootstrap's smallest variant installs)
# and the packages that PACKAGE_FILE depends on, with all that those depend
# on in turn: their files and their entries in dpkg's database, copied from
# this machine's installed packages. Installing PACKAGE_FILE there with dpkg
# and running it proves that its declared dependencies are enough.
#   make_debian_root.sh ROOT PACKAGE_FILE
set -eu
root=$1 package=$2
mkdir -p "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The installed packages that satisfy the dependencies: for each choice of
# alternatives the first one installed under its own name, else one that
# provides it; then theirs, and so on.
dpkg-query -W -f='${db:Status-Status}\t${binary:Package}\t${Package}\t${Essential}\t${Depends}, ${Pre-Depends}\t${Provides}\n' \
  >"$work/installed"
needs="$(dpkg-deb -f "$package" Depends), $(dpkg-deb -f "$package" Pre-Depends)"
awk -F '\t' -v needs="$needs" '
  function bare(name) { gsub(/\([^)]*\)|:[a-z0-9-]+|[[:space:]]/, "", name); return name }
  function add(list, from,    groups, n, i, alternatives, m, j, name, found) {
    n = split(list, groups, ",")
    for (i = 1; i <= n; i++) {
      if (bare(groups[i]) == "") continue
      m = split(groups[i], alternatives, "|")
      found = ""
      for (j = 1; j <= m && found == ""; j++) {
        name = bare(alternatives[j])
        if (name in package) found = package[name]
        else if (name in provider) found = provider[name]
      }
      if (found == "") {
        print from ": no installed package on this machine satisfies " groups[i] > "/dev/stderr"
        failed = 1
      } else if (!(found in chosen)) {
        chosen[found] = 1
        queue[++last] = found
      }
    }
  }
  $1 == "installed" {
    if (!($3 in package)) package[$3] = $2
    depends[$2] = $5
    if ($4 == "yes" && !($2 in chosen)) { chosen[$2] = 1; queue[++last] = $2 }
    n = split($6, provided, ",")
    for (i = 1; i <= n; i++) { name = bare(provided[i]); sub(/=.*/, "", name); if (name != "" && !(name in provider)) provider[name] = $2 }
  }
  END {
    add(needs, "the package")
    for (next_one = 1; next_one <= last; next_one++) add(depends[queue[next_one]], queue[next_one])
    for (i = 1; i <= last; i++) print queue[i]
    exit failed
  }' "$work/installed" >"$work/chosen"

# The merged /usr of this machine, then every file of the chosen packages.
for link in bin sbin lib lib32 lib64 libx32; do
  if [ -L "/$link" ]; then
    target=$(readlink "/$link")
    mkdir -p "$root/$target"
    ln -sfn "$target" "$root/$link"
  fi
done
# shellcheck disable=SC2046
dpkg-query -L $(cat "$work/chosen") | grep '^/' >"$work/files"
tar -cf - --no-recursion --ignore-failed-read -T "$work/files" 2>/dev/null |
  tar -xf - --keep-directory-symlink -C "$root"

# dpkg's database: the chosen packages as installed, with their file lists.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" \
  "$root/tmp" "$root/dev" "$root/proc" "$root/etc"
chmod 1777 "$root/tmp"
: >"$root/var/lib/dpkg/available"
while read -r name; do
  dpkg-query -s "$name"
  echo
  base=${name%%:*}
  for file in /var/lib/dpkg/info/"$base".* /var/lib/dpkg/info/"$name".*; do
    if [ -f "$file" ]; then cp -p "$file" "$root/var/lib/dpkg/info/"; fi
  done
done <"$work/chosen" >"$root/var/lib/dpkg/status"
for file in /var/lib/dpkg/info/format /var/lib/dpkg/arch; do
  if [ -f "$file" ]; then cp -p "$file" "$root$file"; fi
done
cp -p /etc/passwd /etc/group "$root/etc/"
[ -e "$root/dev/null" ] || mknod -m 666 "$root/dev/null" c 1 3
[ -e "$root/dev/urandom" ] || mknod -m 666 "$root/dev/urandom" c 1 9
ldconfig -r "$root"
wc -l <"$work/chosen" | sed 's/$/ packages/'
