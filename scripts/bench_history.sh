# The history of jobs done at 1,000 / 100,000 / 1,000,000 lines, side by
# side. Sourced by scripts/bench.sh, whose $bin, $tools, $work, pair, median
# and row it uses. Each folder holds the sample data set and a history as
# reports write it (bench/history_ops make), 30 members a minute apart.
echo "Measuring: the history at 1,000 / 100,000 / 1,000,000 lines..." >&2
sizes=(1000 100000 1000000)
for n in "${sizes[@]}"; do
  mkdir "$work/h$n"
  (cd "$work/h$n" && "$bin/SETUP" --sample >/dev/null && "$tools/history_ops" make "$n")
done
# Who has done what for everybody, 0 at the first PRESS RETURN FOR MORE, 0 at
# the day question: the first screen and no more.
printf '11\n0\n0\n0\n' >"$work/in/who"
printf '12\n\n0\n' >"$work/in/share"
lines() { case $1 in 1000) echo 1,000 ;; 100000) echo 100,000 ;; *) echo 1,000,000 ;; esac; }
in_folder() { echo "cd '$work/h$1' && exec '$bin/LEDGER'"; }
for n in 100000 1000000; do
  read -r big small _ < <(pair "$((reps / 4))" "$work/in/who" "$work/in/who" \
    /bin/sh -c "$(in_folder "$n")" ::: /bin/sh -c "$(in_folder 1000)")
  row "who has done what, first screen: $(lines "$n") vs 1,000 lines (µs)" "$big" "$small" "≤ 1.5×"
done
# The members' share against awk summing the same columns of the same file:
# jobs and values per member, in all and since a week ago.
week_ago=$(date -d '7 days ago' +%Y-%m-%dT%H:%M:%S)
share_awk='NR > 1 { n[$2]++; v[$2] += $7; if ($1 >= cut) { w[$2]++; wv[$2] += $7 } }
  END { for (m in n) print m, n[m], v[m], w[m], wv[m] }'
for n in "${sizes[@]}"; do
  read -r share awk_share _ < <(pair 11 "$work/in/share" "$work/in/none" \
    /bin/sh -c "$(in_folder "$n")" ::: "$(command -v awk)" -F, -v cut="$week_ago" "$share_awk" \
    "$work/h$n/HISTORY.CSV")
  row "members' share, $(lines "$n") lines, vs awk -F, (µs)" "$share" "$awk_share" "≤ 1.0× at 1M"
done
# One job report's append (flushed to disk), in turns at both lengths.
for ((k = 0; k < 9; k++)); do
  echo "$(cd "$work/h1000000" && "$tools/history_ops" append 50)" \
    "$(cd "$work/h1000" && "$tools/history_ops" append 50)" >>"$work/turns-append"
done
append_big=$(awk '{ print $1 }' "$work/turns-append" | median)
append_small=$(awk '{ print $2 }' "$work/turns-append" | median)
row "a job report's append: 1,000,000 vs 1,000 lines (µs)" "$append_big" "$append_small" "≤ 1.1×"
