#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh -DYB_BUILD_BENCH=ON  # benchmarks are built so they keep compiling
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
