#!/usr/bin/env bash
# Builds the system and starts the main menu in the folder demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)"
mkdir -p demo
cd demo
exec ../build/bin/START
