#!/usr/bin/env bash
# Builds the Debian source and binary packages from the sources as they stand
# (the files git tracks and the new ones it does not ignore), as a distribution
# would: a copy of them in build-package/jobshare-VERSION, built there by
# dpkg-buildpackage -us -uc (debian/rules: debhelper's cmake build system,
# Debian's hardening flags, the system's libraries). The .dsc, .changes and
# .deb land in build-package/; build-package/bin holds the programs as built,
# for scripts/bench.sh. Prints the paths of the three files;
# tests/package/package_test.sh checks them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh dpkg-dev debhelper fakeroot
version=$(dpkg-parsechangelog -S Version)
out=$PWD/build-package
# Only what an earlier run made: the folder also holds the log of the test
# command's package step, which is being written.
rm -rf "$out/jobshare-$version" "$out"/jobshare_* "$out"/jobshare-dbgsym_* "$out/bin" \
  "$out/dpkg-buildpackage.log"
mkdir -p "$out/jobshare-$version"
# A fresh clone holds exactly these files; outside a checkout (an unpacked
# source tarball), everything but the build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard
else
  find . -mindepth 1 \( -path './build*' -o -path './demo' -o -path './.git' \) -prune -o \
    \( -type f -o -type l \) -printf '%P\0'
fi | while IFS= read -r -d '' file; do [ -e "$file" ] && printf '%s\0' "$file"; done |
  tar --null -T - -cf - | tar -xf - -C "$out/jobshare-$version"
(cd "$out/jobshare-$version" &&
  DEB_BUILD_OPTIONS="parallel=${JOBSHARE_JOBS:-$(nproc)}" dpkg-buildpackage -us -uc) \
  >"$out/dpkg-buildpackage.log" 2>&1 || {
  tail -15 "$out/dpkg-buildpackage.log" >&2
  echo "dpkg-buildpackage failed: $out/dpkg-buildpackage.log" >&2
  exit 1
}
ln -s "jobshare-$version/obj-$(dpkg-architecture -q DEB_HOST_GNU_TYPE)/bin" "$out/bin"
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
ls "$out/jobshare_$version.dsc" "$out/jobshare_${version}_$arch.changes" "$out/jobshare_${version}_$arch.deb"
