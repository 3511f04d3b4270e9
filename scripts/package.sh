#!/usr/bin/env bash
# Builds the Debian package: the programs alone (no tests), with Debian's own
# compiler and linker flags (dpkg-buildflags, every hardening feature: fortify,
# stack protector, relro, bindnow, PIE) and build type None, as debhelper would
# build it; on the system's libc and libcrypt so that their security updates
# reach the programs; in build-package, installed under /usr, packed by CPack.
# Prints the path of the .deb; tests/package/package_test.sh checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh dpkg-dev
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# The flags reach CMake only when it first configures a build folder.
rm -f build-package/CMakeCache.txt
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
  -DJOBSHARE_TESTS=OFF -DJOBSHARE_STATIC=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-package -j "${JOBSHARE_JOBS:-$(nproc)}"
rm -f build-package/jobshare_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/jobshare_*.deb
