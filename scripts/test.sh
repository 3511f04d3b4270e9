#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, then the fuzz targets for FUZZ_SECONDS each. JOBSHARE_LONG=1
# runs the long variants of the stations, crash and random-reply tests;
# JOBSHARE_SEED=N repeats their random choices from a seed they printed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh libgtest-dev
# -O1 with line tables: the sanitizers' reports stay readable and a two-core
# machine builds it in a few minutes.
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DJOBSHARE_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-check -j "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-check --output-on-failure -j "$(nproc)"
# The fuzz targets, for a bounded time (FUZZ_SECONDS each).
FUZZ_SECONDS=${FUZZ_SECONDS:-15} scripts/fuzz.sh
