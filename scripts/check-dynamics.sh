#!/usr/bin/env bash
# Runs the shipped parameter file for 10 days (seed 1) with each optional
# dynamics switched on, three runs at a time, and checks that every run ends
# with status 0 and writes no NaN into its statistics.
#
#   bash scripts/check-dynamics.sh [OUTPUT_DIR]     (default out/dynamics)
#
# The runs use a 50 x 50 grid to keep the check quick; DIM=100 checks the
# default grid. DAYS (default 10) and JOBS (default 3) change the length and
# the number of runs at a time. The drug runs start dosing on day 5 (a copy of the shipped
# file with the dosing start moved), so that ten days include several doses.
set -uo pipefail
cd "$(dirname "$0")/.."
out="${1:-out/dynamics}"
days="${DAYS:-10}"
dim="${DIM:-50}"
jobs="${JOBS:-3}"
sim="${BUILD_DIR:-build}/app/simulator"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
mkdir -p "$out"

# The dosing start of antibiotics and delivery particles moved to day 5.
early="$out/params-dosing-day5.xml"
sed -e 's/dosageStartTime = "14400"/dosageStartTime = "720"/g' simulation/params.xml > "$early"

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
  "delivery|$early|--drug-delivery --antibiotics-to-include INH,RIF"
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
  fi
  printf '%-12s %-55s %s\n' "$name" "$opts" "$verdict"
}
export -f runone
export out days dim sim

printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'runone "$@"' _ {} | tee "$out/summary.txt"
! grep -q FAILED "$out/summary.txt"
