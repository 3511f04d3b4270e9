#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 20). A crash or a failed check stops with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_runtime=$(scripts/clang_runtime_package.sh)
scripts/require_packages.sh "$clang_runtime"
seconds=${FUZZ_SECONDS:-20}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DJOBSHARE_SANITIZE=ON -DJOBSHARE_FUZZ=ON -DJOBSHARE_TESTS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-fuzz -j "${JOBSHARE_JOBS:-$(nproc)}" --target number_reply_fuzz number_file_fuzz mbf_fuzz
# Only this run's figures: a target that does not run leaves no log behind.
rm -f build-fuzz/*_fuzz.log
for target in number_reply_fuzz number_file_fuzz mbf_fuzz; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  build-fuzz/bin/$target -max_total_time="$seconds" -max_len=256 -print_final_stats=1 \
    "$corpus" 2>build-fuzz/$target.log || { tail -40 build-fuzz/$target.log; exit 1; }
  grep -E 'stat::number_of_executed_units' build-fuzz/$target.log || true
done
