#!/usr/bin/env bash
# Prints the name of the Debian package that holds the sanitizer and libFuzzer
# run-times of the installed clang: libclang-rt-MAJOR-dev, MAJOR being the
# installed clang's own major version, so that it fits whichever release the
# machine runs. Installs clang first where it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh clang >&2
major=$(clang -dumpversion | cut -d. -f1)
echo "libclang-rt-$major-dev"
