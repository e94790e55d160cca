#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default build/), with the tests.
# BUILD_JOBS compiles at a time (default: every core, `nproc`); lower it on a
# machine with little memory or other work (about 1 GB a compile at most).
# BUILD_TARGETS names the targets to build (default: everything).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
jobs="${BUILD_JOBS:-$(nproc)}"
targets=()
[ -n "${BUILD_TARGETS:-}" ] && read -r -a names <<< "$BUILD_TARGETS" && targets=(--target "${names[@]}")
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "$@" > "$build_dir.cmake.log" 2>&1 || { cat "$build_dir.cmake.log"; exit 1; }
cmake --build "$build_dir" -j "$jobs" "${targets[@]}"
