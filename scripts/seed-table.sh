#!/usr/bin/env bash
# Runs the shipped parameter file for seeds 1-10 (200 days, default grid, a
# statistics row a day, both outcome tests on), a few seeds at a time, then
# prints the table of the course in docs/model.md: median and range over the
# seeds at days 25, 50, 100 and 200.
#
#   bash scripts/seed-table.sh [OUTPUT_DIR]          (default out/seeds)
#
# SEEDS (default "1 2 3 4 5 6 7 8 9 10"), DAYS (default 200), JOBS (default 3)
# and PARAMS (default simulation/params.xml) change the set; extra program
# options go in OPTIONS. Runs whose CSV already reaches the last day are not
# run again, so an interrupted table can be completed. The table needs python3.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/seeds}"
seeds="${SEEDS:-1 2 3 4 5 6 7 8 9 10}"
days="${DAYS:-200}"
jobs="${JOBS:-3}"
params="${PARAMS:-simulation/params.xml}"
sim="${BUILD_DIR:-build}/app/simulator"
# Outcome tests: one sample a day, a test every 25 days.
period=3600
mkdir -p "$out"
command -v python3 > /dev/null || { echo "seed-table.sh: python3 is needed for the table" >&2; exit 1; }

last=$((days * 144))
todo=()
for s in $seeds; do
  if [ -s "$out/seed$s.csv" ] && tail -n 1 "$out/seed$s.csv" | grep -q "^$last,"; then
    continue
  fi
  todo+=("$s")
done

if [ "${#todo[@]}" -gt 0 ]; then
  echo "Running seeds ${todo[*]} for $days days, $jobs at a time, into $out" >&2
  started=$(date +%s)
  # Each job reports when its seed ends, so a long table shows how far it is.
  # The seed reaches the job as an argument, never as shell text.
  # shellcheck disable=SC2016
  printf '%s\n' "${todo[@]}" | xargs -P "$jobs" -I{} sh -c '
    seed=$1; out=$2; t0=$(date +%s)
    # shellcheck disable=SC2086
    if "$3" --script --quiet --seed "$seed" --days "$4" --csv-interval 144 \
         --test1 "m,144,$5" --test2 "a,144,$5" --output "$out" "$6" $7 > "$out/log$seed" 2>&1; then
      echo "seed $seed done in $(($(date +%s) - t0)) s" >&2
    else
      echo "seed $seed failed after $(($(date +%s) - t0)) s, see $out/log$seed" >&2
    fi' sh {} "$out" "$sim" "$days" "$period" "$params" "${OPTIONS:-}"
  echo "All ${#todo[@]} seeds run in $(($(date +%s) - started)) s" >&2
fi

table_days=""
for d in 25 50 100 200; do
  [ "$d" -le "$days" ] && table_days="$table_days${table_days:+,}$d"
done
# A run shorter than the first table day is tabled at its last day.
table_days="${table_days:-$days}"
python3 scripts/seed-table.py --days "$table_days" --test-period "$period" "$out"
