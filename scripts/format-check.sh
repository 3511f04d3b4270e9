#!/usr/bin/env bash
# Checks that every C++ file the repository tracks is formatted as .clang-format
# says; on a mismatch it names the files and prints the command that fixes them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh clang-format
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "format check skipped: the files git tracks are known only in a git checkout" >&2
  exit 0
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${files[@]}" 2>/dev/null; then
  mapfile -t wrong < <(for f in "${files[@]}"; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
  done)
  echo "Not formatted as .clang-format says: ${wrong[*]}" >&2
  echo "Fix with: clang-format -i ${wrong[*]}" >&2
  exit 1
fi
