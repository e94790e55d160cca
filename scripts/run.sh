#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests: that is
# scripts/test.sh), and runs the first four weeks of an untreated infection in
# script mode on the shipped parameter file, without windows (about a minute
# of CPU time), then prints a few columns of the course a week apart. The
# build compiles on every core; BUILD_JOBS=2 lowers that.
#
#   bash scripts/run.sh [extra simulator options]
#
# The statistics go to $OUTPUT_DIR/seed1.csv (default out/seed1.csv), one row
# every six hours. DAYS (default 28) changes the length; DAYS=200 runs the
# whole course (about 5 minutes on a quiet core, see docs/performance.md).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD_TARGETS="simulator simulator-legacy" bash scripts/build.sh
out="${OUTPUT_DIR:-out}"
days="${DAYS:-28}"
mkdir -p "$out"
"${BUILD_DIR:-build}/app/simulator" --script --quiet --seed 1 --days "$days" --csv-interval 36 \
  --output "$out" simulation/params.xml "$@"
echo "Statistics written to $out/seed1.csv"

# A week apart: bacteria inside and outside macrophages, macrophages by state,
# T cells by kind, caseated compartments.
awk -F, -v step=$((7 * 144)) '
  NR == 1 {
    for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }
    n = split("time Int.Mtb. Ext.Mtb. Mr Mi Mci Ma Tgam Tcyt Treg NrCaseated", show, " ")
    printf "%-6s", "day"
    for (k = 2; k <= n; k++) printf " %9s", show[k]
    printf "\n"
    next
  }
  $1 % step == 0 {
    printf "%-6d", $1 / 144
    for (k = 2; k <= n; k++) printf " %9.4g", $(col[show[k]])
    printf "\n"
  }' "$out/seed1.csv"
