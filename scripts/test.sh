#!/usr/bin/env bash
# Checks the floors of model/, its wings and the edition marks of the shared
# code, installs what is missing, checks the sources' format, builds, and runs
# the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# Before anything is built: the floors and wings, and the #if lines on the edition.
bash scripts/layering.sh
bash scripts/editionmarks.sh
bash scripts/setup.sh
bash scripts/formatcheck.sh  # after the set-up, which installs the formatter
bash scripts/build.sh -DYB_BUILD_BENCH=ON  # benchmarks are built so they keep compiling
cd "${BUILD_DIR:-build}"
# No test may hold the run: one without its own TIMEOUT ends after 15 minutes.
ctest --output-on-failure --timeout 900 -j "$(nproc)"
