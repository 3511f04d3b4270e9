#!/usr/bin/env bash
# Measures the programs of a Release build side by side with small C programs
# (bench/) and prints one table: measure, this system, baseline, ratio, goal.
# Each pair runs in one go, the two taking turns, many times; the figures are
# medians. Timings on a shared machine are noisy, so read the ratios.
# BENCH_REPS sets the repetitions of a start-up pair (200). The start-up is
# measured for the default build (static) and for the Debian package's
# (scripts/package.sh: Debian's flags, the system's libc and libcrypt).
#
# --short (what scripts/test.sh runs) builds everything and takes every
# measure a few times only: its figures are rough, its point is that the
# benchmark still builds and runs. Any step that fails stops the run with the
# step's name, the failing command and, for a build, the end of its log.
set -eEuo pipefail
cd "$(dirname "$0")/.."
short=0
if [ "${1:-}" = --short ]; then
  short=1
  shift
fi
if [ $# -gt 0 ]; then
  echo "usage: scripts/bench.sh [--short]" >&2
  exit 2
fi
# few FULL SHORT: the count of a repeated measure for this run.
few() { if [ "$short" = 1 ]; then echo "$2"; else echo "$1"; fi; }
step="getting ready"
trap 'echo "bench.sh: FAILED at the step \"$step\": \"$BASH_COMMAND\" ended with status $? (line $LINENO)" >&2' ERR
scripts/require_packages.sh
reps=${BENCH_REPS:-$(few 200 10)}
root=$PWD
build=$root/build-bench
logs=$(mktemp -d)
# built NAME COMMAND...: runs a build, its output in a log that is shown, the
# end of it, where it fails.
built() {
  local name=$1
  shift
  step=$name
  if ! "$@" >"$logs/$name.log" 2>&1; then
    echo "bench.sh: FAILED at the step \"$name\": $* (the end of its log follows)" >&2
    tail -n 30 "$logs/$name.log" >&2
    trap - ERR
    exit 1
  fi
}
echo "Building the benchmark (Release, static programs)..." >&2
built "configure the bench build" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DJOBSHARE_TESTS=OFF -DJOBSHARE_BENCH=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
built "build the bench" cmake --build "$build" -j "${JOBSHARE_JOBS:-4}"
bin=$build/bin
# BENCH_REUSE_PACKAGE=1: the package's programs were just built (scripts/test.sh
# builds the package in the step before), and are measured as they are.
if [ "${BENCH_REUSE_PACKAGE:-0}" = 1 ] && [ -x build-package/bin/START ]; then
  echo "Using the Debian package's programs as built in build-package/bin..." >&2
else
  echo "Building the Debian package's programs..." >&2
  built "build the package" scripts/package.sh
fi
package_bin=$root/build-package/bin
tools=$build/bench
# The reference for peak memory: a C++ hello world linked the ordinary way.
built "build the C++ hello world" c++ -O2 bench/cpp_hello.cpp -o "$tools/cpp_hello"

work=$(mktemp -d)
trap 'rm -rf "$work" "$logs"' EXIT
mkdir "$work/data" "$work/in"
(cd "$work/data" && "$bin/SETUP" --sample >/dev/null)
setting=$(sed -n 's/^security *= *//p' "$work/data/PLANNER.CFG")
printf '7\n' >"$work/in/seven"
printf '5\n' >"$work/in/five"
printf '4712\n' >"$work/in/wrong"
printf '0\n7\n' >"$work/in/ledger"
printf '4711\n1\n0\n' >"$work/in/arrange"
: >"$work/in/none"

# run_in FOLDER COMMAND...: the command run in that folder.
run_in() { (cd "$1" && shift && "$@"); }
# pair REPS INPUT_A INPUT_B A... ::: B...: "wallA wallB peakA peakB" (µs, KiB).
pair() { (cd "$work/data" && "$tools/bench_pair" "$@"); }
# into "VARIABLES" COMMAND...: reads the command's one line of figures into
# the variables; a command that fails stops the run (a read from a process
# substitution would not see it fail).
into() {
  local names=$1 out
  shift
  out=$("$@")
  [ -n "$out" ] || { echo "bench.sh: \"$*\" gave no figures" >&2; return 1; }
  read -r $names <<<"$out"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

rows=()
# row MEASURE THIS BASELINE GOAL: the ratio is THIS / BASELINE.
row() {
  local ratio=-
  if [ "$3" != - ]; then ratio=$(awk -v a="$2" -v b="$3" 'BEGIN { printf "%.2f", a / b }'); fi
  rows+=("$1|$2|$3|$ratio|$4")
}

step="start-up pairs"
echo "Measuring: start-up pairs ($reps runs each)..." >&2
# Each build's START fed 7 against a C program printing the same lines; the
# chain to PLANNER's first prompt and LEDGER left at once for START, against
# a C program that execs another (c_menu execs c_prompt).
for build_kind in static package; do
  programs=$bin
  suffix=""
  if [ "$build_kind" = package ]; then
    programs=$package_bin
    suffix=", package build"
  fi
  into "start c_start start_peak _" pair "$reps" "$work/in/seven" "$work/in/seven" \
    "$programs/START" ::: "$tools/c_menu"
  into "chain c_chain _" pair "$reps" "$work/in/five" "$work/in/five" \
    "$programs/START" ::: "$tools/c_menu" c_prompt
  into "back c_back _" pair "$reps" "$work/in/ledger" "$work/in/ledger" \
    "$programs/LEDGER" ::: "$tools/c_menu" c_prompt
  if [ "$build_kind" = static ]; then
    row "START fed 7 (µs)" "$start" "$c_start" "≤ 0.85×"
    row "START 5 → PLANNER's first prompt (µs)" "$chain" "$c_chain" "≤ 0.9×"
    row "LEDGER 0 → START 7 (µs)" "$back" "$c_back" "≤ 1.0×"
    static_start_peak=$start_peak
  else
    row "START fed 7$suffix (µs)" "$start" "$c_start" "≤ 1.2×"
    row "START 5 → PLANNER$suffix (µs)" "$chain" "$c_chain" "≤ 1.2×"
    row "LEDGER 0 → START 7$suffix (µs)" "$back" "$c_back" "≤ 1.2×"
  fi
done

hash_reps=$((reps / 5 > 20 ? reps / 5 : $(few 20 3)))
into "wrong c_wrong _ _" pair "$hash_reps" "$work/in/wrong" "$work/in/none" \
  "$bin/PLANNER" ::: "$tools/c_crypt" 4712 "$setting"
row "PLANNER, wrong number (µs)" "$wrong" "$c_wrong" "≤ 1.1×"
into "_ _ planner_peak crypt_peak" pair "$hash_reps" "$work/in/wrong" "$work/in/none" \
  "$package_bin/PLANNER" ::: "$tools/c_crypt" 4712 "$setting"

step="peak memory"
echo "Measuring: peak memory..." >&2
memory_reps=$(few 20 3)
into "_ _ _ hello_peak" pair "$memory_reps" "$work/in/seven" "$work/in/none" "$bin/START" ::: "$tools/cpp_hello"
into "_ _ c_peak _" pair "$memory_reps" "$work/in/none" "$work/in/none" "$tools/c_prompt" ::: "$tools/c_menu"
# Each program of the package build left at once; those that end by chaining
# to START count the higher of the two.
printf '3\n7\n' >"$work/in/three"
printf '4\n7\n' >"$work/in/four"
printf '0\n7\n' >"$work/in/zero"
for each in START:seven SIGNON:zero LEDGER:ledger CREW:three DUTIES:three SETUP:four; do
  program=${each%%:*}
  into "_ _ peak _" pair "$memory_reps" "$work/in/${each#*:}" "$work/in/none" \
    "$package_bin/$program" ::: "$tools/c_prompt"
  row "peak memory, $program, package build (KiB)" "$peak" "$hello_peak" "≤ 1.0× C++ hello"
done
row "peak memory, START, static build (KiB)" "$static_start_peak" "$hello_peak" "≤ 1.0× C++ hello"
# The hash's work area: one crypt from C less what a C program needs anyway.
row "peak memory, PLANNER, package build (KiB)" "$planner_peak" \
  "$((crypt_peak - c_peak + hello_peak))" "≤ 1.0× hash area + C++ hello"

step="program sizes"
largest=0
sizes=""
for program in START PLANNER SIGNON LEDGER CREW DUTIES SETUP; do
  size=$(stat -c %s "$bin/$program")
  sizes+="$program $(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }') "
  [ "$size" -gt "$largest" ] && largest=$size
done
row "largest program of the static build (MB): ${sizes% }" \
  "$(awk -v s="$largest" 'BEGIN { printf "%.1f", s / 1048576 }')" - "≤ 5"

step="record operations"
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
operations=$(few 30000 3000)
for ((k = 0; k < $(few 21 1); k++)); do
  for op in write read; do
    one=$(run_in "$work/small" "$tools/record_ops" $op "$operations")
    c=$(run_in "$work/small" "$tools/c_record_ops" $op "$operations")
    large=$(run_in "$work/large" "$tools/record_ops" $op "$operations")
    echo "$one $c $large" >>"$work/turns-$op"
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

step="a waiting station"
wait_seconds=$(few 5 1)
echo "Measuring: a PLANNER waiting $wait_seconds s for DATA4..." >&2
waiting=$(cd "$work/data" && "$tools/bench_wait" "$wait_seconds" DATA4 "$work/in/arrange" "$bin/PLANNER")
row "waiting station (% of a core)" "$waiting" - "< 1"

step="the share-out"
echo "Measuring: the share-out (a simulated year, then 900 and 32,766 slots)..." >&2
into "even least robin" run_in "$work" "$tools/share_out" year
row "year's spread, share-out vs who least did first" "$even" "$least" "≤ 20 (a job), < 0.1×"
row "year's spread, share-out vs round robin" "$even" "$robin" "< 0.1×"
for slots in 900 32766; do
  into "proposed placed jobs" run_in "$work" "$tools/share_out" time "$slots"
  row "share-out of $jobs jobs at $slots slots: read and propose (ms)" "$proposed" - "-"
  row "share-out of $jobs jobs at $slots slots: place them all (ms)" "$placed" - "-"
done
# DUTIES --share-out --dry-run at the cap, 10,000 members against 1,000.
for members in 1000 10000; do
  mkdir "$work/dry-$members"
  run_in "$work/dry-$members" "$tools/share_out" make 32766 "$members"
  printf '#!/bin/sh\ncd "%s" && exec "%s" --share-out --dry-run\n' "$work/dry-$members" \
    "$bin/DUTIES" >"$work/dry-$members.sh"
  chmod +x "$work/dry-$members.sh"
done
into "dry_big dry_small _" pair "$(few 5 1)" "$work/in/none" "$work/in/none" \
  "$work/dry-10000.sh" ::: "$work/dry-1000.sh"
row "DUTIES --share-out --dry-run at the cap, 10,000 vs 1,000 members (µs)" "$dry_big" \
  "$dry_small" "≤ 2×"
step="copies"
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
for ((k = 0; k < $(few 21 1); k++)); do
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
step="an export at the cap"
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
printf '#!/bin/sh\ncd "%s" && exec "%s" --export out\n' "$work/cap" "$bin/LEDGER" >"$work/export.sh"
chmod +x "$work/export.sh"
# Its time and peak memory (the median of the runs, each replacing the files
# of the one before) against a program that does nothing.
into "export_us _ export_peak _" pair "$(few 5 1)" "$work/in/none" "$work/in/none" \
  "$work/export.sh" ::: /bin/true
row "export at the 32,766-slot cap, four files (ms)" "$(awk -v t="$export_us" 'BEGIN { printf "%.0f", t / 1000 }')" - "works again and again"
row "export, cost per slot (µs)" "$(awk -v t="$export_us" 'BEGIN { printf "%.1f", t / 32766 }')" - "≤ 10"
row "export at the cap: peak memory (KiB)" "$export_peak" - "≤ 16384"
row "export at the cap: WEEK.TXT, .CSV, .HTML, .ICS (KiB)" \
  "$(du -k "$work/cap/out/WEEK.TXT" "$work/cap/out/WEEK.CSV" "$work/cap/out/WEEK.HTML" "$work/cap/out/WEEK.ICS" | awk '{ printf "%s%s", s, $1; s = " / " }')" - "-"
step="the history"
source scripts/bench_history.sh
step="the table"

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
