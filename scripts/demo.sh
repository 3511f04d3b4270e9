#!/usr/bin/env bash
# Builds the seven programs (no tests, in build-demo) and starts the main menu
# in a fresh sample data set in the folder demo/ (made anew on every run; a data
# set of your own belongs elsewhere).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh
cmake -S . -B build-demo -G Ninja -DJOBSHARE_TESTS=OFF >/dev/null
cmake --build build-demo -j "$(nproc)"
rm -rf demo
mkdir demo
cd demo
../build-demo/bin/SETUP --sample
echo
echo "THE MAIN MENU STARTS IN $(pwd)."
echo "CHOICE 5, THE WEEKLY CALENDAR, ASKS FOR THE SECURITY NUMBER SHOWN ABOVE."
echo "CHOICE 7 LEAVES THE SYSTEM."
echo
read -r -p "PRESS RETURN TO START. " _
exec ../build-demo/bin/START
