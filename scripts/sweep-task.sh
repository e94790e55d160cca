#!/usr/bin/env bash
# One run of a sweep that scripts/sweep.py made: task T of sets × seeds,
# numbered as a SLURM job array numbers its tasks (0 to sets × seeds - 1,
# the seeds of the first set first). The same command serves a workstation
# (xargs -P over the task numbers) and a cluster (one array task each).
#
#   [TASK=T] [SEEDS=3] [PROGRAM=build/app/simulator] bash scripts/sweep-task.sh SWEEP_DIR [simulator options]
#
# TASK defaults to $SLURM_ARRAY_TASK_ID. The run writes into
# SWEEP_DIR/<set>/seed<k>/ with seed k; the options (the length, the
# intervals) are passed on, before the set's parameter file.
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: [TASK=T] [SEEDS=N] bash scripts/sweep-task.sh SWEEP_DIR [simulator options]" >&2; exit 2; }
dir="$1"
shift
task="${TASK:-${SLURM_ARRAY_TASK_ID:-}}"
seeds="${SEEDS:-3}"
[[ "$task" =~ ^[0-9]+$ ]] || { echo "sweep-task: no task number (TASK or SLURM_ARRAY_TASK_ID)" >&2; exit 2; }
[[ "$seeds" =~ ^[1-9][0-9]*$ ]] || { echo "sweep-task: SEEDS is '$seeds', not a count" >&2; exit 2; }
shopt -s nullglob
files=("$dir"/*/params.xml)
if [ "$task" -ge $((${#files[@]} * seeds)) ]; then
  echo "sweep-task: task $task is past the last of ${#files[@]} sets × $seeds seeds in '$dir'" >&2
  exit 2
fi
file="${files[task / seeds]}"
seed=$((task % seeds + 1))
out="${file%/params.xml}/seed$seed"
mkdir -p "$out"
exec "${PROGRAM:-build/app/simulator}" --script --quiet --seed "$seed" --output "$out" "$@" "$file"
