#!/usr/bin/env bash
# Measures the programs of a Release build side by side with small C programs
# (bench/) and prints one table: measure, this system, baseline, ratio, goal.
# Each pair runs in one go, the two taking turns, many times; the figures are
# medians. Not part of the tests: timings on a shared machine are noisy, so
# read the ratios. BENCH_REPS sets the repetitions of a start-up pair (200).
# The start-up is measured for the default build (static) and for the Debian
# package's (scripts/package.sh: Debian's flags, the system's libc and libcrypt).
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
echo "Building the Debian package's programs..." >&2
scripts/package.sh >/dev/null
package_bin=$root/build-package/bin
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

read -r start c_start _ < <(pair "$reps" "$work/in/seven" "$work/in/seven" \
  "$package_bin/START" ::: "$tools/c_menu")
row "START fed 7, package build (µs)" "$start" "$c_start" "≤ 1.2×"

read -r chain c_chain _ < <(pair "$reps" "$work/in/five" "$work/in/five" \
  "$package_bin/START" ::: "$tools/c_menu" c_prompt)
row "START 5 → PLANNER, package build (µs)" "$chain" "$c_chain" "≤ 1.2×"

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

echo "Measuring: the share-out (a simulated year, then 900 and 32,766 slots)..." >&2
read -r even least robin < <(cd "$work" && "$tools/share_out" year)
row "year's spread, share-out vs who least did first" "$even" "$least" "≤ 20 (a job), < 0.1×"
row "year's spread, share-out vs round robin" "$even" "$robin" "< 0.1×"
for slots in 900 32766; do
  read -r proposed placed jobs < <(cd "$work" && "$tools/share_out" time "$slots")
  row "share-out of $jobs jobs at $slots slots: read and propose (ms)" "$proposed" - "-"
  row "share-out of $jobs jobs at $slots slots: place them all (ms)" "$placed" - "-"
done
echo "Measuring: copies of a year-sized data set..." >&2
# The sample with a year of history (55,000 lines, about 3 MB). SETUP --backup
# against cp -a of the same files followed by sync of what it copied (files and
# folder, as the backup makes them durable); a restore (the copy kept first,
# the security number checked, the journal) against the same cp -a and sync.
mkdir "$work/year"
(cd "$work/year" && "$bin/SETUP" --sample >/dev/null)
awk 'BEGIN { print "DONE AT,MEMBER,NAME,JOB,DESCRIPTION,SLOT,VALUE\r";
  for (i = 0; i < 55000; i++)
    printf "2026-%02d-%02dT%02d:%02d:00,%d,MEMBER %d,%d,JOB OF THE WEEK %d,%d,2.5\r\n",
      i % 12 + 1, i % 28 + 1, i % 24, i % 60, i % 30 + 1, i % 30 + 1, i % 7 + 2, i % 7 + 2, i % 900 + 1 }' \
  >"$work/year/HISTORY.CSV"
year_files=(DATA4 DATA3 JOBS2 COUNTER5 RECORDS1 PLANNER.CFG HISTORY.CSV)
(cd "$work/year" && "$bin/SETUP" --backup >/dev/null)
year_copy=$(cd "$work/year" && ls -d BACKUP-* | head -1)
now_us() { echo $(($(date +%s%N) / 1000)); }
# The copies each step makes are removed before the next, so that none finds
# its second's name taken (it would wait for the next second).
others() { (cd "$work/year" && ls -d BACKUP-* | grep -vx "$year_copy" | xargs -r rm -rf); }
for ((k = 0; k < 21; k++)); do
  t0=$(now_us)
  (cd "$work/year" && "$bin/SETUP" --backup >/dev/null)
  t1=$(now_us)
  others
  t2=$(now_us)
  (cd "$work/year" && mkdir cp-copy && cp -a "${year_files[@]}" cp-copy/ &&
    sync cp-copy/* cp-copy .)
  t3=$(now_us)
  (cd "$work/year" && echo 4711 | "$bin/SETUP" --restore "$year_copy" >/dev/null)
  t4=$(now_us)
  echo "$((t1 - t0)) $((t3 - t2)) $((t4 - t3))" >>"$work/turns-copies"
  others
  rm -rf "$work/year/cp-copy"
done
copies() {
  local this base ratio
  this=$(awk -v c="$3" '{ print $c / 1000 }' "$work/turns-copies" | median)
  base=$(awk '{ print $2 / 1000 }' "$work/turns-copies" | median)
  ratio=$(awk -v c="$3" '{ print $c / $2 }' "$work/turns-copies" | median)
  rows+=("$1|$(printf %.2f "$this")|$(printf %.2f "$base")|$(printf %.2f "$ratio")|$2")
}
copies "SETUP --backup, a year of history (ms)" "≤ 1.5× cp -a + sync" 1
copies "SETUP --restore, a year of history (ms)" "≤ 2× cp -a + sync" 3
echo "Measuring: an export at the 32,766-slot cap..." >&2
# The sample set with every slot of the calendar holding a job of value 1 (jobs
# 2 to 7 with 60-character descriptions, members 1 to 5 in turn), every day's
# block full and day 9 to the last slot. Five exports into one folder, each
# replacing the files of the one before; the median, and that over the slots.
mkdir "$work/cap" "$work/cap/out"
(cd "$work/cap" && "$bin/SETUP" --sample >/dev/null)
(cd "$work/cap" && perl -e '
  open my $jobs, "+<", "JOBS2" or die; binmode $jobs;
  for my $job (2 .. 7) {
    seek $jobs, ($job - 1) * 139, 0;
    print $jobs sprintf("%-135s", ("D" x 59) . $job);
  }
  open my $calendar, ">", "DATA4" or die; binmode $calendar;
  print $calendar pack("C4 s< s< s<", 0, 0, 0, 0, 1, 32767, 32767);
  print $calendar pack("C4 s< s< s<", 0, 0, 0, 0x81, 2 + $_ % 6, 1 + $_ % 5, 32767) for 2 .. 32766;
  open my $totals, ">", "DATA3" or die;
  print $totals " 0  100  99  200  100  300  100  400  100  500  100  600  100  700  100  800  100 "
    . " 32766  31966 \r\n";
')
for ((k = 0; k < 5; k++)); do
  t0=$(date +%s%N)
  (cd "$work/cap" && "$bin/LEDGER" --export out >/dev/null)
  t1=$(date +%s%N)
  echo $(((t1 - t0) / 1000)) >>"$work/export-times"
done
export_us=$(median <"$work/export-times")
row "export at the 32,766-slot cap, four files (ms)" "$(awk -v t="$export_us" 'BEGIN { printf "%.0f", t / 1000 }')" - "works again and again"
row "export, cost per slot (µs)" "$(awk -v t="$export_us" 'BEGIN { printf "%.1f", t / 32766 }')" - "-"
row "export at the cap: WEEK.TXT, .CSV, .HTML, .ICS (KiB)" \
  "$(du -k "$work/cap/out/WEEK.TXT" "$work/cap/out/WEEK.CSV" "$work/cap/out/WEEK.HTML" "$work/cap/out/WEEK.ICS" | awk '{ printf "%s%s", s, $1; s = " / " }')" - "-"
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
