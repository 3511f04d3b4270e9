#!/usr/bin/env bash
# Names each test of a ctest run that skipped, with its reason, from the log
# ctest keeps of every test's output (Testing/Temporary/LastTest.log):
#   scripts/skipped_tests.sh LASTTEST_LOG [--areas]
# With --areas, only the skips of a whole area: those whose reason begins
# "AREA NOT TESTED HERE: " (the machine lacks what the area needs, such as the
# browser and parsers that read the week files back). Prints nothing when no
# test skipped.
set -euo pipefail
log=$1
areas=${2:-}
[ -f "$log" ] || exit 0
awk -v areas_only="$areas" '
  function cut(line) { return length(line) > 100 ? substr(line, 1, 97) "..." : line }
  /^[0-9]+\/[0-9]+ Test: / { name = $0; sub(/^[0-9]+\/[0-9]+ Test: /, "", name); next }
  /^.*:[0-9]+: Skipped$/ {
    getline reason
    area = index(reason, "AREA NOT TESTED HERE: ") == 1
    if (areas_only == "--areas" && !area) next
    printf "  %s: %s\n", name, cut(reason)
  }
' "$log"
