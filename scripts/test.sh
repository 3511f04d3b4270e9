#!/usr/bin/env bash
# The project's test command, which CI runs. In steps, each with its log:
#   0. the format check (clang-format);
#   1. everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#      warnings as errors (build-check), and every test run there; then the
#      tests that name folders on the screen again, under a temporary folder
#      longer than /tmp, where those names take more than a line; under CI
#      (CI=true), a whole area of tests skipped (a reader package missing)
#      fails the run;
#   2. the fuzz targets for FUZZ_SECONDS each (default 15);
#   3. a clang build of everything with its tests run (build-table);
#   4. the Debian source and binary packages built by dpkg-buildpackage,
#      lintian on the .dsc, .changes and .deb, and the autopkgtest's script on
#      the package installed (as root; otherwise unpacked);
#   5. the benchmark in its short form (scripts/bench.sh --short), so that it
#      fails here the day it no longer builds or runs; its table in the log.
# The last lines are the summary: each step's result, time and log, each
# failed test with the file:line and message of its failed assertions, each
# skipped test with its reason, and,
# for the steps of this run alone, the fuzz targets' executions and the figures
# of the stations, crash and random tests with the seeds that repeat them.
#
# JOBSHARE_LONG=1 runs the long variants of the stations, crash and random
# tests; JOBSHARE_SEED=N repeats their random choices from a seed they printed.
# JOBSHARE_BUILDS=all builds every row of scripts/build_table.sh as well.
# JOBSHARE_JOBS=N builds and tests N at a time (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
export JOBSHARE_JOBS=${JOBSHARE_JOBS:-$(nproc)}
clang_runtime=$(scripts/clang_runtime_package.sh)
# The week files are read back by a browser and parsers of their own: headless
# Chromium printing WEEK.HTML to PDF (poppler-utils counts its pages and takes
# its text), html5lib's strict parser, python3-icalendar and libical (found by
# pkg-config, linked by a reader of the tests alone).
scripts/require_packages.sh libgtest-dev "$clang_runtime" clang-format dpkg-dev debhelper fakeroot \
  lintian man-db mandoc chromium poppler-utils python3-html5lib python3-icalendar libical-dev \
  pkg-config

summary=()
ran=()  # the steps this run has run, passed or not
began_all=$SECONDS

duration() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# The figures the tests printed ("[ figures  ] NAME: FIGURES"), one row a name;
# the shards of one random test are added up.
figures_table() {
  grep -h '^\[ figures  \] ' "$@" 2>/dev/null | sed 's/^\[ figures  \] //' | sort | awk '
    function flush() {
      if (name == "") return
      if (shards > 1) text = sprintf("seeds %s, %d scripts, %d replies, %d faulty, %.1f s", \
                                     seeds, scripts, replies, faulty, secs)
      printf "  %-48s %s\n", name, text
    }
    {
      split($0, part, ": "); this = part[1]; rest = substr($0, length(this) + 3)
      if (this != name) {
        flush(); name = this; text = ""; seeds = ""; shards = scripts = replies = faulty = secs = 0
      }
      if (match(rest, /^first seed [0-9]+, [0-9]+ scripts, [0-9]+ replies, [0-9]+ faulty, [0-9.]+ s$/)) {
        split(rest, n, /[ ,]+/)
        shards++; seeds = seeds (seeds == "" ? "" : "/") n[3]
        scripts += n[4]; replies += n[6]; faulty += n[8]; secs += n[10]
      }
      # The seed that repeats a test goes first.
      if (rest ~ /^seed /) text = rest (text == "" ? "" : "; ") text
      else text = text (text == "" ? "" : "; ") rest
    }
    END { flush() }'
}

fuzz_table() {
  local log
  for log in build-fuzz/*_fuzz.log; do
    [ -f "$log" ] || continue
    printf '  %-20s %12s executions in %ss, %s a second, corpus %s   %s\n' \
      "$(basename "$log" .log)" \
      "$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")" "${FUZZ_SECONDS:-15}" \
      "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")" \
      "$(find "build-fuzz/corpus/$(basename "$log" .log)" -type f | wc -l)" "$log"
  done
}

has_run() {
  local step
  for step in "${ran[@]}"; do [ "$step" = "$1" ] && return 0; done
  return 1
}

# The failed tests of a step that runs tests, with why each failed.
failed_tests() {
  local failures
  failures=$(scripts/failed_tests.sh "$1")
  [ -n "$failures" ] || return 0
  echo "failed tests of $2 (their whole output in $1):"
  echo "$failures"
}

print_summary() {
  local tests=build-check/Testing/Temporary/LastTest.log
  echo
  echo "==== summary ($(duration $((SECONDS - began_all))))"
  printf '  %s\n' "${summary[@]}"
  if has_run "sanitized tests"; then
    grep -E '^[0-9]+% tests passed' build-check/tests.log | sed 's/^/  sanitized tests: /' || true
    failed_tests "$tests" "the sanitized tests"
    local skipped
    skipped=$(scripts/skipped_tests.sh "$tests")
    if [ -n "$skipped" ]; then
      echo "skipped tests of the sanitized tests:"
      echo "$skipped"
    fi
  fi
  if has_run "tests in a long temporary folder"; then
    failed_tests build-check/long-tmpdir/LastTest.log "the tests in a long temporary folder"
  fi
  if has_run "clang build and tests" && [ -f build-table/clang-release/Testing/Temporary/LastTest.log ]; then
    failed_tests build-table/clang-release/Testing/Temporary/LastTest.log "the clang build"
  fi
  if has_run fuzz && compgen -G 'build-fuzz/*_fuzz.log' >/dev/null; then
    echo "fuzz targets:"
    fuzz_table
  fi
  if has_run "sanitized tests" && [ -f "$tests" ]; then
    echo "figures of the sanitized tests (details in $tests;" \
      "JOBSHARE_SEED=N repeats a seed):"
    figures_table "$tests"
  fi
}

# step NAME LOG COMMAND...: runs COMMAND with its output in LOG. A failure ends
# the run with the end of the log and the summary. COMMAND runs where set -e
# does not hold, so the step functions chain their commands with &&.
step() {
  local name=$1 log=$2
  shift 2
  mkdir -p "$(dirname "$log")"
  echo "== $name (log: $log)"
  ran+=("$name")
  local began=$SECONDS
  if "$@" >"$log" 2>&1; then
    summary+=("$(printf '%-24s passed %7s   %s' "$name" "$(duration $((SECONDS - began)))" "$log")")
  else
    summary+=("$(printf '%-24s FAILED %7s   %s' "$name" "$(duration $((SECONDS - began)))" "$log")")
    # A step that runs tests says why in the summary; the end of any other's
    # log shows its error.
    if ! grep -q '^[0-9]*% tests passed' "$log"; then
      echo "---- the end of $log:"
      tail -40 "$log"
    fi
    print_summary
    echo "FAILED: $name (see $log)"
    exit 1
  fi
}

sanitized_build() {
  # -O1 with line tables: the sanitizers' reports stay readable and a two-core
  # machine builds it in a few minutes.
  cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DJOBSHARE_SANITIZE=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON &&
    cmake --build build-check -j "$JOBSHARE_JOBS"
}

sanitized_tests() {
  rm -f build-check/Testing/Temporary/LastTest.log
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-check --output-on-failure -j "$JOBSHARE_JOBS"
}

# The tests whose screens name a temporary folder (copies, exports), under
# one longer than /tmp: a message that names it wraps at 80 columns, and the
# tests must expect it so.
long_tmpdir_tests() {
  local dir status=0 last=build-check/Testing/Temporary/LastTest.log
  dir=$(mktemp -d "${TMPDIR:-/tmp}/jobshare-longer-tmp.XXXXXX") || return 1
  # ctest's log of the whole run stays the summary's.
  mkdir -p build-check/long-tmpdir && cp "$last" build-check/long-tmpdir/all-tests.log || return 1
  TMPDIR=$dir ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-check --output-on-failure -j "$JOBSHARE_JOBS" \
    -R '^(CopiesSession|KeptCopies|LeftBehind|HostileFolder|WeekSession|WeekPage)\.' || status=$?
  mv "$last" build-check/long-tmpdir/LastTest.log
  mv build-check/long-tmpdir/all-tests.log "$last"
  rm -rf "$dir"
  return "$status"
}

# Under CI every area of tests runs: a skip for want of what an area needs
# fails the run, naming the tests.
every_area_tested() {
  local skipped
  skipped=$(scripts/skipped_tests.sh build-check/Testing/Temporary/LastTest.log --areas)
  [ -z "$skipped" ] && return 0
  echo "under CI every area of tests must run; these skipped:"
  echo "$skipped"
  return 1
}

clang_build_and_tests() {
  rm -f build-table/clang-release/Testing/Temporary/LastTest.log
  scripts/build_table.sh --test clang-release
}

package() {
  scripts/package.sh && tests/package/package_test.sh
}

step "format" build-check/format.log scripts/format-check.sh
step "sanitized build" build-check/build.log sanitized_build
step "sanitized tests" build-check/tests.log sanitized_tests
if [ "${CI:-}" = true ]; then
  step "every area tested" build-check/areas.log every_area_tested
fi
step "tests in a long temporary folder" build-check/long-tmpdir.log long_tmpdir_tests
step "fuzz" build-fuzz/fuzz.log env FUZZ_SECONDS="${FUZZ_SECONDS:-15}" scripts/fuzz.sh
step "clang build and tests" build-table/clang.log clang_build_and_tests
step "package" build-package/package.log package
step "benchmark, short form" build-bench/bench.log env BENCH_REUSE_PACKAGE=1 scripts/bench.sh --short
if [ "${JOBSHARE_BUILDS:-}" = all ]; then
  step "build table" build-table/all.log scripts/build_table.sh
  while IFS= read -r row; do summary+=("  $row"); done < <(sed -n '/^build table/,$p' build-table/all.log)
fi

print_summary
echo "PASSED: every step"
