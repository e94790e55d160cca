#!/usr/bin/env bash
# Proves that a change moves no output: builds BASE in a git worktree beside
# this one, runs both builds of each program on the same seeded cases and
# compares every output byte for byte (the statistics CSVs, the grid dumps and
# the saved states, these as the XML inside the gzip), printing the first
# differing line of each file that differs.
#
#   bash scripts/same-output.sh [BASE]
#
# BASE defaults to the merge base of HEAD with main (on main itself: HEAD, so
# the uncommitted change is what is compared). The working tree is built into
# BUILD_DIR (default build/); the base into <worktree>/build-same, kept for the
# next call, BUILD_JOBS compiles at a time (default: every core), through
# ccache when it is installed. EDITIONS names the programs compared (default
# "simulator legacy": simulator and simulator-legacy); each has its own
# "SAME:" line. The cases, every run with a CSV row every hour, three runs at a
# time (JOBS):
#   simulator, the shipped file, seeds 1-3:
#   - 10 days with INH,RIF (dosing moved to day 5), a state and a grid dump at
#     day 10 or where the run ends;
#   - 30 days without drugs, a state and a grid dump every 10 days.
#   legacy (simulator-legacy), seeds 1-3:
#   - ade-drugs, ade-lower: ADE (--diffusion 4), 10 days with INH,RIF dosed
#     from day 5, states every 5 days; -lower with the root parameter
#     lowerDiffGran="true" (diffusion slowed where cells crowd);
#   - ftcs-drugs, ftcs-lower: the same with FTCS (--diffusion 3), whose drug
#     limit needs the 3 s diffusion and molecular time steps, so dosing from
#     day 2 keeps those runs short;
#   - plain: ADE, 30 days without drugs, a state and a grid dump every 10 days;
#   and seed 1 only: fft (--diffusion 5, as ade-drugs; its states' reals
#   compared to 1e-4, as FFTW times the algorithms it chooses) and resume (the
#   ade-drugs day-5 state of the same build loaded and run on to day 10).
# About 8 minutes for the simulator's cases and 14 for the legacy edition's
# (29 CPU minutes in all) on a machine others load to 15-20, builds from the
# cache apart.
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
read -r -a editions <<< "${EDITIONS:-simulator legacy}"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -u)}"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

targets=()
for edition in "${editions[@]}"; do
  case "$edition" in
  simulator) targets+=(simulator) ;;
  legacy) targets+=(simulator-legacy) ;;
  *)
    echo "same-output: EDITIONS names \"$edition\"; the editions are simulator and legacy" >&2
    exit 2
    ;;
  esac
done
[ "${#targets[@]}" -gt 0 ] || { echo "same-output: EDITIONS names no edition" >&2; exit 2; }

build_programs()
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
  cmake --build "$dir" -j "${BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" > "$dir.build.log" 2>&1 \
    || { tail -n 40 "$dir.build.log"; exit 1; }
}

echo "Base $base_sha ($base_rev), worktree $worktree"
if [ -d "$worktree" ]; then
  git -C "$worktree" checkout -q --detach "$base_sha"
else
  git worktree add -q --detach "$worktree" "$base_sha"
fi
echo "Building ${targets[*]} of the base and of the working tree"
build_programs "$worktree" "$worktree/build-same"
build_programs "$top" "$top/$build_dir"

rm -rf "$work"
mkdir -p "$work"
# The parameter files of the cases, all made from the shipped one; a pattern
# that no longer matches would compare runs of the wrong file.
derive()
{
  local from="$1" to="$2"
  shift 2
  sed "$@" "$from" > "$to"
  cmp -s "$from" "$to" && { echo "same-output: sed $* changes nothing in $from" >&2; exit 2; }
  return 0
}
derive simulation/params.xml "$work/drugs-day5.xml" -e 's/dosageStartTime = "14400"/dosageStartTime = "720"/g'
derive "$work/drugs-day5.xml" "$work/drugs-day5-lower.xml" -e 's/^<YB>$/<YB lowerDiffGran="true">/'
derive simulation/params.xml "$work/drugs-day2.xml" -e 's/dosageStartTime = "14400"/dosageStartTime = "288"/g'
derive "$work/drugs-day2.xml" "$work/drugs-day2-3s.xml" \
  -e 's/timestepDiffusion = "6"/timestepDiffusion = "3"/' -e 's/timestepMolecular = "6"/timestepMolecular = "3"/'
derive "$work/drugs-day2-3s.xml" "$work/drugs-day2-3s-lower.xml" -e 's/^<YB>$/<YB lowerDiffGran="true">/'

# edition|side|seed|case, the long runs first.
cases=()
for edition in "${editions[@]}"; do
  names=(plain drugs)
  [ "$edition" = legacy ] && names=(plain ade-drugs ftcs-drugs ade-lower ftcs-lower fft)
  for name in "${names[@]}"; do
    for seed in 1 2 3; do
      [ "$name" = fft ] && [ "$seed" != 1 ] && continue
      for side in base work; do
        cases+=("$edition|$side|$seed|$name")
      done
    done
  done
done

run_case()
{
  IFS='|' read -r edition side seed name <<< "$1"
  local sim="$work_build/app/simulator" dir="$work/$edition/$side/$name-seed$seed"
  [ "$side" = base ] && sim="$base_build/app/simulator"
  [ "$edition" = legacy ] && sim="$sim-legacy"
  local common=(--script --quiet --seed "$seed" --csv-interval 6 --dump-grids-interval 1440)
  local drugs=(--days 10 --antibiotics-to-include "INH,RIF")
  local args
  case "$edition/$name" in
  simulator/drugs) args=(--state-interval 1440 "${drugs[@]}" "$work/drugs-day5.xml") ;;
  */plain) args=(--state-interval 1440 --days 30 simulation/params.xml) ;;
  legacy/ade-drugs) args=(--state-interval 720 --diffusion 4 "${drugs[@]}" "$work/drugs-day5.xml") ;;
  legacy/ade-lower) args=(--state-interval 720 --diffusion 4 "${drugs[@]}" "$work/drugs-day5-lower.xml") ;;
  legacy/ftcs-drugs) args=(--state-interval 720 --diffusion 3 "${drugs[@]}" "$work/drugs-day2-3s.xml") ;;
  legacy/ftcs-lower) args=(--state-interval 720 --diffusion 3 "${drugs[@]}" "$work/drugs-day2-3s-lower.xml") ;;
  legacy/fft) args=(--state-interval 720 --diffusion 5 "${drugs[@]}" "$work/drugs-day5.xml") ;;
  esac
  mkdir -p "$dir"
  local status=0
  "$sim" "${common[@]}" --output "$dir" "${args[@]}" > "$dir/log" 2>&1 || status=$?
  echo "$status" > "$dir/status"
  # The resumed run reads the state this build wrote.
  if [ "$edition/$name/$seed" = legacy/ade-drugs/1 ]; then
    local state="$dir/005d00h00m.state.gz"
    dir="$work/$edition/$side/resume-seed1"
    mkdir -p "$dir"
    status=0
    "$sim" "${common[@]}" --output "$dir" --state-interval 720 --diffusion 4 "${drugs[@]}" --load-state "$state" \
      "$work/drugs-day5.xml" > "$dir/log" 2>&1 || status=$?
    echo "$status" > "$dir/status"
  fi
}
export -f run_case
export work
export base_build="$worktree/build-same" work_build="$top/$build_dir"
echo "Running ${#cases[@]} cases, $jobs at a time"
printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'run_case "$@"' _ {}

# Prints the first line where two saved states differ beyond the last digits
# of their reals, and fails; succeeds when none does.
near_same()
{
  python3 - "$1" "$2" <<'PY'
import re, sys
real = re.compile(r"-?\d+\.\d+(?:e[-+]?\d+)?|-?\d+e[-+]?\d+")
n = 0
with open(sys.argv[1]) as a, open(sys.argv[2]) as b:
    for n, (x, y) in enumerate(zip(a, b), 1):
        if x == y:
            continue
        xs, ys = real.split(x), real.split(y)
        xv, yv = real.findall(x), real.findall(y)
        if xs != ys or len(xv) != len(yv) or any(
                abs(float(u) - float(v)) > max(1e-4 * max(abs(float(u)), abs(float(v))), 1e-12)
                for u, v in zip(xv, yv)):
            print(n)
            sys.exit(1)
    if a.read() != b.read():
        print(n + 1)
        sys.exit(1)
PY
}

# Compares one output file of the base with the working tree's; a saved state
# by the XML inside its gzip.
compare()
{
  local a="$1" b="$2" rel="$3"
  if [ ! -e "$b" ]; then
    echo "DIFFERENT $rel: missing in the working tree's outputs"
    return 1
  fi
  local line
  if [[ "$rel" == legacy/fft-*.state.gz ]]; then
    # Method 5 lets FFTW choose its algorithm by timing it, so two runs of one
    # build differ in the last digits of the diffused fields (the CSV and the
    # dumps do not show them): in these states every text and whole number
    # must be the same and every real agree to 1e-4 of its size (1e-12 near 0).
    line=$(near_same <(zcat "$a") <(zcat "$b")) && return 0
  elif [[ "$a" == *.gz ]]; then
    cmp -s <(zcat "$a") <(zcat "$b") && return 0
    line=$(cmp <(zcat "$a") <(zcat "$b") 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  else
    cmp -s "$a" "$b" && return 0
    line=$(cmp "$a" "$b" 2>&1 | sed -n 's/.* line \([0-9]*\).*/\1/p' || true)
  fi
  echo "DIFFERENT $rel: first at line ${line:-?}"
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

# Compares one edition's outputs and prints its verdict; status 1 when any
# file differs.
compare_edition()
{
  local edition="$1" program="$2" base="$work/$1/base" tree="$work/$1/work" failed=0 compared=0 a b rel
  while IFS= read -r -d '' a; do
    rel="${a#"$base/"}"
    case "$rel" in */log) continue ;; esac
    compare "$a" "$tree/$rel" "$edition/$rel" || failed=1
    compared=$((compared + 1))
  done < <(find "$base" -type f -print0 | sort -z)
  while IFS= read -r -d '' b; do
    rel="${b#"$tree/"}"
    [ -e "$base/$rel" ] || { echo "DIFFERENT $edition/$rel: only in the working tree's outputs"; failed=1; }
  done < <(find "$tree" -type f ! -name log -print0 | sort -z)
  for s in "$base"/*/status; do
    st=$(cat "$s")
    [ "$st" = 0 ] || echo "NOTE: $program's base run ${s#"$base/"} ended with status $st"
  done
  if [ "$failed" -eq 0 ]; then
    local near
    near=$(find "$base" -path '*/fft-*' -name '*.state.gz' | wc -l)
    echo "SAME: $program, $compared files byte for byte ($(find "$base" -name '*.csv' | wc -l) CSVs and dumps," \
      "$(find "$base" -name '*.state.gz' | wc -l) saved states)$( ((near > 0)) && echo ", the spectral run's $near states to 1e-4 in their reals")"
  else
    echo "DIFFERENT: $program's outputs differ from the base $base_sha"
  fi
  return "$failed"
}

status=0
for i in "${!editions[@]}"; do
  compare_edition "${editions[$i]}" "${targets[$i]}" || status=1
done
exit "$status"
