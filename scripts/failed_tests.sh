#!/usr/bin/env bash
# Names each failed test of a ctest run with why it failed, from the log ctest
# keeps of every test's output (Testing/Temporary/LastTest.log):
#   scripts/failed_tests.sh LASTTEST_LOG [SOURCE_ROOT]
# For each assertion that failed: its file:line (relative to SOURCE_ROOT,
# default the current folder) with the case it failed in (the SCOPED_TRACE
# of a table test) on the same line, where no cut of the message can lose it,
# then the first 12 lines of its message. A test that failed without one (a
# crash, a sanitizer's report, a timeout) shows the last lines of its output.
# Prints nothing when every test passed.
set -euo pipefail
log=$1
root=${2:-$PWD}
awk -v root="$root/" '
  function cut(line) { return length(line) > 100 ? substr(line, 1, 97) "..." : line }
  function relative(where) { return index(where, root) == 1 ? substr(where, length(root) + 1) : where }
  function report(   i, j, n) {
    printf "  %s\n", name
    if (failures == 0) {
      print "    no assertion failed; the end of its output:"
      for (i = (lines > 4 ? lines - 3 : 1); i <= lines; i++) printf "      %s\n", cut(out[i])
    }
    for (i = 1; i <= failures; i++) {
      printf "    %s%s\n", where[i], cases[i] == "" ? "" : ", case: " cases[i]
      n = messages[i]
      for (j = 1; j <= n && j <= 12; j++) printf "      %s\n", cut(message[i, j])
      if (n > 12) printf "      ... (%d more lines in the log)\n", n - 12
    }
  }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /^Output:$/ { reading = 1; lines = 0; failures = 0; state = ""; getline; next }
  /^<end of output>$/ { reading = 0; next }
  reading {
    out[++lines] = $0
    if (match($0, /^.*:[0-9]+: Failure$/)) {
      where[++failures] = relative(substr($0, 1, length($0) - length(": Failure")))
      cases[failures] = ""; messages[failures] = 0; state = "message"
    } else if ($0 ~ /^\[  (FAILED|     OK) *\]/ || $0 == "") {
      state = ""
    } else if (state == "message" && $0 == "Google Test trace:") {
      state = "trace"
    } else if (state == "trace") {
      # "/path/file.cpp:26: the case": the case is what follows the place.
      text = $0; sub(/^[^ ]*:[0-9]+: /, "", text)
      cases[failures] = cases[failures] (cases[failures] == "" ? "" : "; ") text
    } else if (state == "message") {
      message[failures, ++messages[failures]] = $0
    }
    next
  }
  /^Test Failed\.$/ || /^Test (Timeout|Exception|Not Run)/ { report() }
' "$log"
