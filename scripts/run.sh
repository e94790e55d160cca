#!/usr/bin/env bash
# Installs what is missing, builds, and runs a short script-mode simulation
# on the shipped parameter file, without windows.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# Qt wants a private runtime folder and says so on every start without one.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
out="${OUTPUT_DIR:-out}"
mkdir -p "$out"
# Two simulated days, a statistics row every hour, into $out/seed1.csv.
"${BUILD_DIR:-build}/app/simulator" --script --quiet --seed 1 --timesteps 288 --csv-interval 6 \
  --output "$out" simulation/params.xml "$@"
echo "Statistics written to $out/seed1.csv"
