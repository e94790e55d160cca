#!/usr/bin/env bash
# Proves that a change moves no output: builds BASE in a git worktree beside
# this one, runs both builds on the same seeded cases and compares every
# output byte for byte (the statistics CSVs, the grid dumps and the saved
# states, these as the XML inside the gzip), printing the first differing
# line of each file that differs.
#
#   bash scripts/same-output.sh [BASE]
#
# BASE defaults to the merge base of HEAD with main (on main itself: HEAD, so
# the uncommitted change is what is compared). The working tree is built into
# BUILD_DIR (default build/); the base into <worktree>/build-same, kept for the
# next call, BUILD_JOBS compiles at a time (default: every core), through
# ccache when it is installed. The cases, on the shipped file, seeds 1-3, three
# at a time (JOBS):
#   - 10 days with INH,RIF (dosing moved to day 5, so five doses fall inside),
#     a state and a grid dump at day 10;
#   - 30 days without drugs, a state and a grid dump every 10 days.
# Ends with status 0 when every file is the same, 1 otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
top="$(pwd)"
base_rev="${1:-$(git merge-base HEAD main)}"
base_sha="$(git rev-parse --verify "$base_rev^{commit}")"
jobs="${JOBS:-3}"
build_dir="${BUILD_DIR:-build}"
work="${SAME_OUTPUT_DIR:-$top/out/same-output}"
worktree="$(dirname "$top")/same-output-base-$(basename "$top")"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

build_simulator()
{
  local src="$1" dir="$2" launcher=() tests=()
  # Both trees mostly share their objects: a compiler cache builds the base
  # in a fraction of the time.
  command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  # A fresh directory needs no tests; one already configured (the developer's
  # own build) keeps its test targets.
  [ -f "$dir/CMakeCache.txt" ] || tests=(-DYB_BUILD_TESTS=OFF)
  cmake -S "$src" -B "$dir" -DCMAKE_BUILD_TYPE=Release "${tests[@]}" "${launcher[@]}" > "$dir.cmake.log" 2>&1 \
    || { cat "$dir.cmake.log"; exit 1; }
  cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" --target simulator > "$dir.build.log" 2>&1 \
    || { tail -n 40 "$dir.build.log"; exit 1; }
}

echo "Base $base_sha ($base_rev), worktree $worktree"
if [ -d "$worktree" ]; then
  git -C "$worktree" checkout -q --detach "$base_sha"
else
  git worktree add -q --detach "$worktree" "$base_sha"
fi
echo "Building the base and the working tree"
build_simulator "$worktree" "$worktree/build-same"
build_simulator "$top" "$top/$build_dir"

rm -rf "$work"
mkdir -p "$work"
drugs_file="$work/params-dosing-day5.xml"
sed -e 's/dosageStartTime = "14400"/dosageStartTime = "720"/g' simulation/params.xml > "$drugs_file"

# side|seed|case
cases=()
for side in base work; do
  for seed in 1 2 3; do
    cases+=("$side|$seed|drugs" "$side|$seed|plain")
  done
done

run_case()
{
  IFS='|' read -r side seed name <<< "$1"
  local sim="$work_sim"
  [ "$side" = base ] && sim="$base_sim"
  local dir="$work/$side/$name-seed$seed"
  mkdir -p "$dir"
  if [ "$name" = drugs ]; then
    "$sim" --script --quiet --seed "$seed" --days 10 --csv-interval 6 --state-interval 1440 \
      --dump-grids-interval 1440 --antibiotics-to-include INH,RIF --output "$dir" "$drugs_file" > "$dir/log" 2>&1
  else
    "$sim" --script --quiet --seed "$seed" --days 30 --csv-interval 6 --state-interval 1440 \
      --dump-grids-interval 1440 --output "$dir" simulation/params.xml > "$dir/log" 2>&1
  fi
  echo "$?" > "$dir/status"
}
export -f run_case
export work
export base_sim="$worktree/build-same/app/simulator" work_sim="$top/$build_dir/app/simulator" drugs_file
echo "Running ${#cases[@]} cases, $jobs at a time"
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'run_case "$@"' _ {}

# Compares one output file of the base with the working tree's; a saved state
# by the XML inside its gzip.
compare()
{
  local a="$1" b="$2"
  if [ ! -e "$b" ]; then
    echo "DIFFERENT ${a#"$work/base/"}: missing in the working tree's outputs"
    return 1
  fi
  local line
  if [[ "$a" == *.gz ]]; then
    line=$(cmp <(zcat "$a") <(zcat "$b") 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
    cmp -s <(zcat "$a") <(zcat "$b") && return 0
  else
    cmp -s "$a" "$b" && return 0
    line=$(cmp "$a" "$b" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  fi
  echo "DIFFERENT ${a#"$work/base/"}: first at line ${line:-?}"
  if [ -n "$line" ]; then
    if [[ "$a" == *.gz ]]; then
      echo "  base: $(zcat "$a" | sed -n "${line}p" | cut -c1-300)"
      echo "  work: $(zcat "$b" | sed -n "${line}p" | cut -c1-300)"
    else
      echo "  base: $(sed -n "${line}p" "$a" | cut -c1-300)"
      echo "  work: $(sed -n "${line}p" "$b" | cut -c1-300)"
    fi
  fi
  return 1
}

failed=0
compared=0
while IFS= read -r -d '' a; do
  rel="${a#"$work/base/"}"
  case "$rel" in */log) continue ;; esac
  compare "$a" "$work/work/$rel" || failed=1
  compared=$((compared + 1))
done < <(find "$work/base" -type f -print0 | sort -z)
while IFS= read -r -d '' b; do
  rel="${b#"$work/work/"}"
  [ -e "$work/base/$rel" ] || { echo "DIFFERENT $rel: only in the working tree's outputs"; failed=1; }
done < <(find "$work/work" -type f ! -name log -print0 | sort -z)

for s in "$work"/base/*/status; do
  st=$(cat "$s")
  [ "$st" = 0 ] || { echo "NOTE: base run ${s#"$work/base/"} ended with status $st"; }
done
if [ "$failed" -eq 0 ]; then
  echo "SAME: $compared files byte for byte ($(find "$work/base" -name '*.csv' | wc -l) CSVs and dumps, $(find "$work/base" -name '*.state.gz' | wc -l) saved states)"
else
  echo "Outputs differ from the base $base_sha"
fi
exit "$failed"
