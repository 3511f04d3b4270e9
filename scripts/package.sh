#!/usr/bin/env bash
# Builds the Debian package: a Release build of the programs alone (no tests),
# on the system's libc and libcrypt so that their security updates reach the
# programs, in build-package, installed under /usr, packed by CPack. Prints the
# path of the .deb; tests/package/package_test.sh checks it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh dpkg-dev
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DJOBSHARE_TESTS=OFF -DJOBSHARE_STATIC=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-package -j "${JOBSHARE_JOBS:-$(nproc)}"
(cd build-package && cpack -G DEB >/dev/null)
ls "$PWD"/build-package/jobshare_*.deb
