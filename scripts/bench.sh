#!/usr/bin/env bash
# Measures the programs of a Release build side by side with small C programs
# (bench/) and prints one table: measure, this system, baseline, ratio, goal.
# Each pair runs in one go, the two taking turns, many times; the figures are
# medians. Not part of the tests: timings on a shared machine are noisy, so
# read the ratios. BENCH_REPS sets the repetitions of a start-up pair (200).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require_packages.sh
reps=${BENCH_REPS:-200}
root=$PWD
build=$root/build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DJOBSHARE_TESTS=OFF -DJOBSHARE_BENCH=ON \
  >/dev/null
cmake --build "$build" -j 4 >/dev/null
bin=$build/bin
tools=$build/bench
# The reference for peak memory: a C++ hello world linked the ordinary way.
c++ -O2 bench/cpp_hello.cpp -o "$tools/cpp_hello"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/in"
(cd "$work/data" && "$bin/SETUP" --sample >/dev/null)
setting=$(sed -n 's/^security *= *//p' "$work/data/PLANNER.CFG")
printf '7\n' >"$work/in/seven"
printf '5\n' >"$work/in/five"
printf '4712\n' >"$work/in/wrong"
printf '0\n7\n' >"$work/in/ledger"
printf '4711\n1\n0\n' >"$work/in/arrange"
: >"$work/in/none"

# pair REPS INPUT_A INPUT_B A... ::: B...: "wallA wallB peakA peakB" (µs, KiB).
pair() { (cd "$work/data" && "$tools/bench_pair" "$@"); }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

rows=()
# row MEASURE THIS BASELINE GOAL: the ratio is THIS / BASELINE.
row() {
  local ratio=-
  if [ "$3" != - ]; then ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }'); fi
  rows+=("$1|$2|$3|$ratio|$4")
}

echo "Measuring: start-up pairs ($reps runs each)..." >&2
read -r start c_start start_peak _ < <(pair "$reps" "$work/in/seven" "$work/in/seven" \
  "$bin/START" ::: "$tools/c_menu")
row "START fed 7 (µs)" "$start" "$c_start" "≤ 1.2×"

read -r chain c_chain _ < <(pair "$reps" "$work/in/five" "$work/in/five" \
  "$bin/START" ::: "$tools/c_menu" c_prompt)
row "START 5 → PLANNER's first prompt (µs)" "$chain" "$c_chain" "≤ 1.3×"

hash_reps=$((reps / 5 > 20 ? reps / 5 : 20))
read -r wrong c_wrong planner_peak crypt_peak < <(pair "$hash_reps" "$work/in/wrong" "$work/in/none" \
  "$bin/PLANNER" ::: "$tools/c_crypt" 4712 "$setting")
row "PLANNER, wrong number (µs)" "$wrong" "$c_wrong" "≤ 1.1×"

echo "Measuring: peak memory..." >&2
read -r _ _ _ hello_peak < <(pair 20 "$work/in/seven" "$work/in/none" "$bin/START" ::: "$tools/cpp_hello")
read -r _ _ ledger_peak _ < <(pair 20 "$work/in/ledger" "$work/in/none" "$bin/LEDGER" ::: "$tools/c_prompt")
read -r _ _ c_peak _ < <(pair 20 "$work/in/none" "$work/in/none" "$tools/c_prompt" ::: "$tools/c_menu")
row "peak memory, START (KiB)" "$start_peak" "$hello_peak" "≤ 1.0× C++ hello"
# LEDGER ends by chaining to START: its figure is the higher of the two.
row "peak memory, LEDGER then START (KiB)" "$ledger_peak" "$hello_peak" "≤ 1.0× C++ hello"
# The hash's work area: one crypt from C less what a C program needs anyway.
row "peak memory, PLANNER (KiB)" "$planner_peak" "$((crypt_peak - c_peak + hello_peak))" \
  "≤ 1.0× hash area + C++ hello"

echo "Measuring: record operations..." >&2
mkdir "$work/small" "$work/large"
(cd "$work/small" && "$tools/record_ops" make 900)
(cd "$work/large" && "$tools/record_ops" make 32766)
if command -v strace >/dev/null; then
  # calls RUNNER N: the system calls of N record writes, less those of the run around them.
  calls() {
    local one two
    one=$(cd "$work/small" && strace -f -c -o "$work/strace" "$1" write 1000 >/dev/null &&
      awk '/total/ { print $4 }' "$work/strace")
    two=$(cd "$work/small" && strace -f -c -o "$work/strace" "$1" write 2000 >/dev/null &&
      awk '/total/ { print $4 }' "$work/strace")
    awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", (b - a) / 1000 }'
  }
  row "system calls per record write" "$(calls "$tools/record_ops")" "$(calls "$tools/c_record_ops")" \
    "3 (lock, pwrite, unlock)"
else
  rows+=("system calls per record write|(needs strace)|-|-|3")
fi
# 21 turns of 30,000 operations of each kind: a turn runs the programs' code
# on 900 slots, the C calls on 900 slots, the programs' code on 32,766 slots.
# The machine's load drifts between turns, so a ratio is the median of the
# turns' ratios.
for ((k = 0; k < 21; k++)); do
  for op in write read; do
    echo "$(cd "$work/small" && "$tools/record_ops" $op 30000)" \
      "$(cd "$work/small" && "$tools/c_record_ops" $op 30000)" \
      "$(cd "$work/large" && "$tools/record_ops" $op 30000)" >>"$work/turns-$op"
  done
done
# turns OP NAME GOAL THIS BASE: a row from columns THIS and BASE of the turns.
turns() {
  local file=$work/turns-$1 this base ratio
  this=$(awk -v c="$4" '{ print $c / 1000 }' "$file" | median)
  base=$(awk -v c="$5" '{ print $c / 1000 }' "$file" | median)
  ratio=$(awk -v a="$4" -v b="$5" '{ print $a / $b }' "$file" | median)
  rows+=("$2|$(printf %.2f "$this")|$(printf %.2f "$base")|$(printf %.2f "$ratio")|$3")
}
turns write "record write (µs)" "≈ 1.1×, as before" 1 2
turns read "record read (µs)" "≈ 1.1×, as before" 1 2
turns write "record write, 32,766 slots vs 900 (µs)" "flat (≈ 1.0×)" 3 1
turns read "record read, 32,766 slots vs 900 (µs)" "flat (≈ 1.0×)" 3 1

echo "Measuring: a PLANNER waiting 5 s for DATA4..." >&2
waiting=$(cd "$work/data" && "$tools/bench_wait" 5 DATA4 "$work/in/arrange" "$bin/PLANNER")
row "waiting station (% of a core)" "$waiting" - "< 1"

source scripts/bench_history.sh

printf '\n| %s | %s | %s | %s | %s |\n|---|---:|---:|---:|---|\n' \
  measure "this system" baseline ratio goal
for r in "${rows[@]}"; do
  IFS='|' read -r m a b q g <<<"$r"
  printf '| %s | %s | %s | %s | %s |\n' "$m" "$a" "$b" "$q" "$g"
done
echo
echo "Baselines: C programs that print START's 20 lines (c_menu), exec a second one"
echo "that asks PLANNER's question (c_prompt), crypt once (c_crypt), make the same"
echo "record calls (c_record_ops); a C++ hello world linked the ordinary way."
echo "The history's rows compare LEDGER at two lengths of HISTORY.CSV, or with awk"
echo "summing the same columns, or the programs' append at two lengths."
