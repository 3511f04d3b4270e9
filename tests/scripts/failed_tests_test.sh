#!/usr/bin/env bash
# scripts/failed_tests.sh on a ctest log of three tests (one passed; a table
# test whose two failed assertions each carry their case, one with a long
# message; a crash): each failure's file:line with its case, and its message.
#   tests/scripts/failed_tests_test.sh SOURCE_ROOT
set -euo pipefail
root=$1
here=$root/tests/scripts
diff -u "$here/failed_tests_expected.txt" <("$root/scripts/failed_tests.sh" "$here/failed_tests_log.txt" /src)
echo "the failed tests are named with each failure's case, file:line and message"
