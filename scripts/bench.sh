#!/usr/bin/env bash
# Builds a benchmark into BUILD_DIR (default build-bench/) and runs it:
#   scripts/bench.sh [name] [benchmark options]
# name picks bench/<name>_bench (default: diffusion); the options go to the
# benchmark, e.g. --benchmark_filter=ADE --benchmark_repetitions=5.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build-bench}"
name=diffusion
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  name="$1"
  shift
fi
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DYB_BUILD_BENCH=ON -DYB_BUILD_TESTS=OFF \
  > "$build_dir.cmake.log" 2>&1 || { cat "$build_dir.cmake.log"; exit 1; }
cmake --build "$build_dir" -j "$(nproc)" --target "${name}_bench"
"$build_dir/bench/${name}_bench" "$@"
