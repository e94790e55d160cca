#!/usr/bin/env bash
# The user guide's sweep recipe at small scale: two parameter sets from a
# table, two seeds each, run as the guide runs them on one machine (xargs -P
# over the task numbers a job array would take), gathered into one table; and
# the table's refusals (a name that is no parameter, a value out of range or
# of the wrong type), which must write nothing.
#   sweep_recipe_test.sh SOURCE_DIR SIMULATOR [SIMULATOR_LEGACY]
set -euo pipefail
src="$1" sim="$2" legacy="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
check()
{
  if ! eval "$2"; then
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
  fi
}

cat > design.csv <<'CSV'
set,Core.Tcell.maxAge,Mtb.Numbers.growthRateIntMtb
short,400,0.002
long,800,0.004
CSV
python3 "$src/scripts/sweep.py" make design.csv sweep > made.txt
check "one file per set" '[ "$(wc -l < made.txt)" = 2 ] && [ -f sweep/short/params.xml ] && [ -f sweep/long/params.xml ]'
value() { python3 -c 'import sys, xml.etree.ElementTree as E; print(E.parse(sys.argv[1]).getroot().find(sys.argv[2]).get(sys.argv[3]))' "$@"; }
check "the row's values in the file" '[ "$(value sweep/short/params.xml Core/Tcell maxAge)" = 400 ] && [ "$(value sweep/long/params.xml Mtb/Numbers growthRateIntMtb)" = 0.004 ]'
check "the base's other values kept" '[ "$(value sweep/long/params.xml Core/Mac maxAge)" = "$(value "$src/simulation/params.xml" Core/Mac maxAge)" ]'

# 2 sets x 2 seeds: tasks 0-3, four at a time.
seq 0 3 | xargs -P 4 -I{} env TASK={} SEEDS=2 PROGRAM="$sim" bash "$src/scripts/sweep-task.sh" sweep \
  --dim 20 --days 1 --csv-interval 36 > runs.log 2>&1 || { cat runs.log >&2; echo "FAILED: a run failed" >&2; exit 1; }
python3 "$src/scripts/sweep.py" gather sweep all.csv > gathered.txt
check "4 runs gathered" 'grep -qx "4 runs, 20 rows in all.csv" gathered.txt'
check "set and seed columns first" '[ "$(head -c 15 all.csv)" = "set,seed,time,M" ]'
runs_rows() { tail -n +2 all.csv | cut -d, -f1,2 | sort | uniq -c | awk '{print $1, $2}' | paste -sd' '; }
check "every run's rows" '[ "$(runs_rows)" = "5 long,1 5 long,2 5 short,1 5 short,2" ]'
check "seeds differ" '! cmp -s sweep/short/seed1/seed1.csv sweep/short/seed2/seed2.csv'

# The refusals: status 1, the row named, nothing written.
refused()
{
  local table="$1" expected="$2" err
  printf '%b' "$table" > bad.csv
  if err=$(python3 "$src/scripts/sweep.py" make bad.csv refused 2>&1); then
    echo "FAILED: '$table' was accepted" >&2
    failures=$((failures + 1))
  elif [ "$err" != "$expected" ]; then
    echo "FAILED: '$table' gave: $err" >&2
    echo "        expected: $expected" >&2
    failures=$((failures + 1))
  fi
  check "nothing written for '$table'" '[ ! -e refused ]'
}
refused 'Core.Tcell.maxAg\n1\n' "sweep: 'bad.csv' names Core.Tcell.maxAg, which is no parameter of the simulator's table"
refused 'Core.Tcell.maxAge,Mtb.Numbers.growthRateIntMtb\n500,0.003\n500,1.5\n' \
  "sweep: row 2 (set002) of 'bad.csv': Mtb.Numbers.growthRateIntMtb = '1.5' is outside its range [0, 1]"
refused 'set,Core.Tcell.maxAge\nbad,72.5\n' "sweep: row 1 (bad) of 'bad.csv': Core.Tcell.maxAge = '72.5' is not a whole number"
refused 'set,Core.Tcell.maxAge\n../up,72\n' "sweep: row 1 of 'bad.csv': the set name '../up' is not a plain folder name"

# The legacy program's table and a run of it.
if [ -n "$legacy" ]; then
  python3 "$src/scripts/sweep.py" make --edition legacy design.csv legacy-sweep > /dev/null
  TASK=1 SEEDS=1 PROGRAM="$legacy" bash "$src/scripts/sweep-task.sh" legacy-sweep --dim 20 --days 1 --csv-interval 36 \
    > legacy.log 2>&1 || { cat legacy.log >&2; echo "FAILED: the legacy run failed" >&2; exit 1; }
  check "the legacy run's CSV" '[ -s legacy-sweep/short/seed1/seed1.csv ]'
  printf 'Drugs.effluxInductionStatInterval\n144\n' > sim-only.csv
  check "a simulator-only parameter refused for the legacy table" \
    '! python3 "$src/scripts/sweep.py" make --edition legacy sim-only.csv legacy-refused 2> /dev/null && [ ! -e legacy-refused ]'
fi

if [ "$failures" -gt 0 ]; then
  echo "sweep recipe: $failures checks failed" >&2
  exit 1
fi
echo "sweep recipe: all checks passed"
