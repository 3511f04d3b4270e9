#!/usr/bin/env bash
# Names each failed test of a ctest run with why it failed, from the log ctest
# keeps of every test's output (Testing/Temporary/LastTest.log):
#   scripts/failed_tests.sh LASTTEST_LOG [SOURCE_ROOT]
# For each assertion that failed, its file:line (relative to SOURCE_ROOT,
# default the current folder) and the first lines of its message; a test that
# failed without one (a crash, a sanitizer's report, a timeout) shows the last
# lines of its output. Prints nothing when every test passed.
set -euo pipefail
log=$1
root=${2:-$PWD}
awk -v root="$root/" '
  function cut(line) { return length(line) > 100 ? substr(line, 1, 97) "..." : line }
  function report(   i, n) {
    printf "  %s\n", name
    if (failures == 0) {
      print "    no assertion failed; the end of its output:"
      for (i = (lines > 4 ? lines - 3 : 1); i <= lines; i++) printf "      %s\n", cut(out[i])
    }
    for (i = 1; i <= failures; i++) printf "%s", why[i]
  }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /^Output:$/ { reading = 1; lines = 0; failures = 0; message = 0; getline; next }
  /^<end of output>$/ { reading = 0; next }
  reading {
    out[++lines] = $0
    if (match($0, /^.*:[0-9]+: Failure$/)) {
      where = substr($0, 1, length($0) - length(": Failure"))
      if (index(where, root) == 1) where = substr(where, length(root) + 1)
      why[++failures] = "    " where "\n"
      message = 5
    } else if (message > 0) {
      if ($0 ~ /^\[  (FAILED|     OK) *\]/ || $0 == "") message = 0
      else { why[failures] = why[failures] "      " cut($0) "\n"; message-- }
    }
    next
  }
  /^Test Failed\.$/ || /^Test (Timeout|Exception|Not Run)/ { report() }
' "$log"
