#!/usr/bin/env bash
# Builds the system with its tests the ways a packager may try, each with
# warnings as errors: g++ in every CMake build type and with Debian's own flags
# (dpkg-buildflags), clang in Release and Debug. With --test it also runs each
# row's tests. Rows to build may be named (default: all of them):
#   scripts/build_table.sh [--test] [ROW...]
# Each row builds in build-table/ROW with its log in build-table/ROW.log; the
# last lines are the table of rows, their results and times.
set -euo pipefail
cd "$(dirname "$0")/.."

all_rows=(gcc-release gcc-relwithdebinfo gcc-debug gcc-minsizerel gcc-debian clang-release
  clang-debug)
run_tests=0
if [ "${1:-}" = "--test" ]; then
  run_tests=1
  shift
fi
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=("${all_rows[@]}")

need=(dpkg-dev)
for row in "${rows[@]}"; do
  case $row in clang-*) need+=(clang) ;; esac
done
scripts/require_packages.sh libgtest-dev "${need[@]}"

# The configure line of a row: its compiler, build type and flags.
configure_args() {
  local compiler=${1%%-*} kind=${1#*-}
  local cxx=g++
  [ "$compiler" = clang ] && cxx=clang++
  case $kind in
    release) echo "-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=Release" ;;
    relwithdebinfo) echo "-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=RelWithDebInfo" ;;
    debug) echo "-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=Debug" ;;
    minsizerel) echo "-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=MinSizeRel" ;;
    # What debhelper's cmake build gives: build type None, the flags from dpkg-buildflags.
    debian) echo "-DCMAKE_CXX_COMPILER=$cxx -DCMAKE_BUILD_TYPE=None" ;;
    *) return 1 ;;
  esac
}

results=()
status=0
for row in "${rows[@]}"; do
  args=$(configure_args "$row") || { echo "unknown row: $row (rows: ${all_rows[*]})" >&2; exit 2; }
  dir=build-table/$row
  log=build-table/$row.log
  mkdir -p build-table
  began=$SECONDS
  result=passed
  # Each command stops the row: set -e does not hold on the left of ||.
  (
    if [ "${row#*-}" = debian ]; then
      CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
      LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
      export CXXFLAGS LDFLAGS
    fi
    # shellcheck disable=SC2086 # the arguments are words
    cmake -S . -B "$dir" -G Ninja $args -DCMAKE_COMPILE_WARNING_AS_ERROR=ON &&
      cmake --build "$dir" -j "${JOBSHARE_JOBS:-$(nproc)}" &&
      if [ $run_tests = 1 ]; then
        ctest --test-dir "$dir" --output-on-failure -j "${JOBSHARE_JOBS:-$(nproc)}"
      fi
  ) >"$log" 2>&1 || result=FAILED
  warnings=$(grep -c 'warning:' "$log" || true)
  [ $result = passed ] || status=1
  results+=("$(printf '%-20s %-7s %4ss  %s warnings  %s' "$row" "$result" $((SECONDS - began)) \
    "$warnings" "$log")")
  [ $result = passed ] || tail -30 "$log"
done

echo
echo "build table ($([ $run_tests = 1 ] && echo 'built and tested' || echo 'built with tests')):"
printf '  %s\n' "${results[@]}"
exit $status
