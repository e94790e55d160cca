#!/usr/bin/env bash
# Runs the shipped parameter file for 10 days (seed 1) with each optional
# dynamics switched on, three runs at a time, and checks that every run ends
# with status 0 and writes no NaN into its statistics. A run stops early, with
# status 0, when its bacteria are cleared; the summary then names the step.
#
#   bash scripts/check-dynamics.sh [OUTPUT_DIR]     (default out/dynamics)
#
# The runs use a 50 x 50 grid to keep the check quick; DIM=100 checks the
# default grid. DAYS (default 10) and JOBS (default 3) change the length and
# the number of runs at a time. The drug runs start dosing on day 5 (a copy of the shipped
# file with the dosing start moved), so that ten days include several doses.
# Drug-delivery particles are refused together with T-cell division inside the
# run, so the delivery run's copy also puts the first division after its end.
set -uo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/dynamics}"
days="${DAYS:-10}"
dim="${DIM:-50}"
jobs="${JOBS:-3}"
sim="${BUILD_DIR:-build}/app/simulator"
mkdir -p "$out"

# The dosing start of antibiotics and delivery particles moved to day 5.
early="$out/params-dosing-day5.xml"
sed -e 's/dosageStartTime = "14400"/dosageStartTime = "720"/g' simulation/params.xml > "$early"
# Dosing on day 5 and no T-cell division within the run, for the delivery particles.
nodivision="$out/params-dosing-day5-no-tcell-division.xml"
sed -e "/<Tcell$/,/>/s/proliferationTime = \"[0-9]*\"/proliferationTime = \"$((days * 144 + 1))\"/" "$early" > "$nodivision"

# name|parameter file|options
cases=(
  "tnfr|simulation/params.xml|--tnfr-dynamics"
  "il10r|simulation/params.xml|--il10r-dynamics"
  "nfkb|simulation/params.xml|--NFkB-dynamics"
  "tgfbr1|simulation/params.xml|--tgfbr-dynamics 1"
  "tgfbr2|simulation/params.xml|--tgfbr-dynamics 2"
  "fba|simulation/params.xml|--fba --diffusion 6"
  "antibiotics|$early|--antibiotics-to-include INH,RIF"
  "mtbagents|simulation/params.xml|--mtb-as-agents"
  "delivery|$nodivision|--drug-delivery --antibiotics-to-include INH,RIF"
)
runone()
{
  IFS='|' read -r name file opts <<< "$1"
  dir="$out/$name"
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  "$sim" --script --quiet --seed 1 --dim "$dim" --days "$days" --csv-interval 144 --output "$dir" "$file" $opts \
    > "$dir/log" 2>&1
  status=$?
  verdict="ok"
  if [ "$status" -ne 0 ]; then
    verdict="FAILED (status $status: $(grep -m1 -E 'ERROR|error|what' "$dir/log"))"
  elif [ ! -s "$dir/seed1.csv" ]; then
    verdict="FAILED (no statistics written)"
  elif tail -n +2 "$dir/seed1.csv" | grep -qiE '(^|,)"?-?nan"?(,|$)'; then
    verdict="FAILED (NaN in $dir/seed1.csv)"
  else
    # A run whose bacteria are all gone stops there (status 0): say so.
    last=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "\"TotMtb.\"") c = i; next }
                    { t = $1; m = $c } END { printf "%d %s", t, m }' "$dir/seed1.csv")
    if [ "${last% *}" -lt $((days * 144)) ]; then
      verdict="ok (stopped at step ${last% *}, day $((${last% *} / 144)): total bacteria ${last#* })"
    fi
  fi
  printf '%-12s %-55s %s\n' "$name" "$opts" "$verdict"
}
export -f runone
export out days dim sim

printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'runone "$@"' _ {} | tee "$out/summary.txt"
! grep -q FAILED "$out/summary.txt"
