#!/usr/bin/env bash
# Checks the floors of model/, installs what is missing, builds, and runs the
# whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/layering.sh  # the floors of model/, before anything is built
bash scripts/setup.sh
bash scripts/build.sh -DYB_BUILD_BENCH=ON  # benchmarks are built so they keep compiling
cd "${BUILD_DIR:-build}"
# No test may hold the run: one without its own TIMEOUT ends after 15 minutes.
ctest --output-on-failure --timeout 900 -j "$(nproc)"
