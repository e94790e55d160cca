#!/usr/bin/env bash
# Builds the whole test suite with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer (GCC) into a build folder of its own and runs it:
#   bash scripts/sanitize.sh [ctest options, e.g. -R model_tests]
# SANITIZE_BUILD_DIR (default build-sanitize/) holds the build; SANITIZE_JOBS
# (default: every core) sets the build and test parallelism. Any report of a
# sanitizer ends its process with a failure, so the suite is clean only when
# every test passes. The leak suppressions (scripts/sanitize-lsan.supp) cover
# other libraries' blocks only, each with its reason: Qt's offscreen platform
# plugin, libdbus and Mesa's software driver.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${SANITIZE_BUILD_DIR:-build-sanitize}"
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac
jobs="${SANITIZE_JOBS:-$(nproc)}"

bash scripts/setup.sh
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g1"
# A warm compiler cache turns the hour-long first build into minutes.
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build_dir"
# The instrumented programs run several times slower (a one-day run of the
# shipped file takes minutes): the tests' own time limits are scaled to match.
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" -DYB_TEST_TIME_SCALE=3 \
      -DCMAKE_CXX_FLAGS="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
      -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" > "$build_dir.cmake.log" 2>&1 ||
  { cat "$build_dir.cmake.log"; exit 1; }
cmake --build "$build_dir" -j "$jobs"

# Every process the tests start (the simulator too) inherits these.
# Full stacks on allocation, so a suppression can name the frame that made it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-lsan.supp:print_suppressions=0"
cd "$build_dir"
status=0
ctest --output-on-failure -j "$jobs" -LE '^(gui|draws)$' "$@" || status=1
# Mesa's software renderer registers its compiled code's unwind tables under
# a lock that the slow unwinder takes too, from inside malloc: the tests that
# draw (the windows, label gui, and the README's commands, label draws)
# record allocation stacks by frame pointers instead, or they hang.
ASAN_OPTIONS="${ASAN_OPTIONS/fast_unwind_on_malloc=0/fast_unwind_on_malloc=1}" \
  ctest --output-on-failure -j "$jobs" -L '^(gui|draws)$' --no-tests=ignore "$@" || status=1
exit $status
