#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs them on their seed corpora:
#   bash scripts/fuzz.sh [TARGET|all] [SECONDS]
# TARGET is one of: params init lookup cmdline state (all of them by
# default); each runs SECONDS (default 60). FUZZ_JOBS targets run at a time
# (default 2).
# FUZZ_BUILD_JOBS sets the build parallelism (default: every core).
# FUZZ_BUILD_DIR (default build-fuzz/) holds the build, the working corpora
# (seeded from tests/fuzz/corpus/, the project's own files and the kept
# regression inputs), the dictionaries and, under findings/, any input that
# crashed, hung, leaked or went over the memory limit. Ends with status 1 if
# any target made a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
all_targets=(params init lookup cmdline state)
target="${1:-all}"
seconds="${2:-60}"
jobs="${FUZZ_JOBS:-2}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
# Absolute: the command-line target works in a folder of its own.
case "$build_dir" in /*) ;; *) build_dir="$root/$build_dir" ;; esac

if [ "$target" = all ]; then
  targets=("${all_targets[@]}")
else
  case " ${all_targets[*]} " in
    *" $target "*) targets=("$target") ;;
    *) echo "Unknown fuzz target '$target' (one of: ${all_targets[*]}, all)" >&2; exit 2 ;;
  esac
fi

bash scripts/setup.sh --fuzz
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  mkdir -p "$build_dir"
  cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 \
        -DYB_BUILD_FUZZ=ON -DYB_BUILD_TESTS=OFF > "$build_dir.cmake.log" 2>&1 || { cat "$build_dir.cmake.log"; exit 1; }
fi
cmake --build "$build_dir" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]/#/fuzz_}"

# --- Seed corpora: the checked-in seeds, the project's files, the kept findings.
seed_corpus() {
  local t="$1" dir="$build_dir/corpus/$1"
  mkdir -p "$dir"
  [ -d "tests/fuzz/corpus/$t" ] && cp -f tests/fuzz/corpus/"$t"/* "$dir"/
  [ -d "tests/fuzz/regressions/$t" ] && cp -f tests/fuzz/regressions/"$t"/* "$dir"/
  case "$t" in
    params) cp -f simulation/params.xml "$dir/shipped-params.xml" ;;
    init)
      { echo; cat simulation/params.xml; } > "$dir/shipped-no-drugs"
      { echo "INH,RIF"; cat simulation/params.xml; } > "$dir/shipped-INH-RIF" ;;
    lookup)
      { printf '\000'; gzip -dc simulation/Lookup.txt.gz; } > "$dir/shipped-plain"
      { printf '\001'; cat simulation/Lookup.txt.gz; } > "$dir/shipped-gzip"
      { printf '\006'; gzip -dc simulation/Lookup.txt.gz; } > "$dir/shipped-compressed-interpolated" ;;
    state)
      # The kept gzip states (first byte 0: loaded as they are), also plain
      # and with first byte 1 (compressed by the target).
      for f in tests/fuzz/corpus/state/*-gzip; do
        { printf '\000'; tail -c +2 "$f" | gzip -dc; } > "$dir/$(basename "$f" -gzip)-plain"
        { printf '\001'; tail -c +2 "$f" | gzip -dc; } > "$dir/$(basename "$f" -gzip)-compressed"
      done ;;
  esac
  return 0
}

# --- Dictionaries, from the sources so they follow the names.
write_dictionary() {
  local t="$1" out="$build_dir/dict/$1.dict"
  mkdir -p "$build_dir/dict"
  {
    case "$t" in
      params|init)
        # Element (group) and attribute names of the parameter table.
        sed -n 's/^YB_PARAM([A-Z]*, *[a-z ]*, *\([A-Za-z0-9_]*\), *\([A-Za-z0-9_]*\),.*/\1 \2/p' model/params/paramtable.def |
          tr ' _' '\n\n' | sort -u
        printf '%s\n' YB Init Drugs DDTS Mac ExtMtb Source Fibroblast Myofibroblast pos value all center x y \
          INH RIF MXF LVX GFX row col offset '(0, 0)' '(2147483647, 0)' '(-1, 5)'
        # The layer names and the keys of a drug record.
        { grep -oh '"[A-Za-z0-9]*"' model/grid/ybgrid.cpp model/grid/ybgridlayers.def || true; } | tr -d '"'
        sed -n 's/.*getDrugParam(a, s, "\([A-Za-z0-9_]*\)".*/\1/p' model/drugs/antibioticsimulationgrid_params.cpp
        ;;
      lookup) printf '%s\n' eta O2 glucose TAG reserve growthRate reserveProduction O2delta GlcDelta TAGdelta \
                reserveConsumption ;;
      state)
        # The element names the archive writes.
        grep -ho 'make_nvp("[A-Za-z0-9_]*"' model/state/*.cpp | sed 's/make_nvp("//; s/"$//'
        printf '%s\n' boost_serialization YB class_id object_id tracking_level version count item item_version \
          px py nan inf -inf 4386 107400 -1 0 1 2147483647
        ;;
      cmdline)
        grep -ho '("[A-Za-z0-9-]*' app/startup/options.cpp simulator/app/startup/startup.cpp | sed 's/("//' | sed 's/^/--/'
        printf '%s\n' params.xml out simulation/Lookup.txt.gz INH RIF 512x512 a,1,144 m,1,144 -3 0 1 2 4 6 9
        ;;
    esac
  } | grep -v '^$' | sort -u | sed 's/\\/\\\\/g; s/"/\\"/g; s/.*/"&"/' > "$out"
  case "$t" in
    params|init|state) printf '%s\n' '"<"' '"</"' '"/>"' '" = \""' '"<!--"' '"-->"' '"<![CDATA["' '"&amp;"' >> "$out" ;;
    cmdline) printf '"\\x0a"\n' >> "$out" ;;
  esac
}

run_target() {
  local t="$1" log="$build_dir/logs/$1.log"
  mkdir -p "$build_dir/logs" "$build_dir/findings"
  # -timeout: a single input longer than this is a hang; -rss_limit_mb and
  # -malloc_limit_mb: growth beyond this is a finding.
  if "$build_dir/tests/fuzz/fuzz_$t" "$build_dir/corpus/$t" -dict="$build_dir/dict/$t.dict" \
       -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
       -print_final_stats=1 -artifact_prefix="$build_dir/findings/$t-" > "$log" 2>&1; then
    echo "fuzz $t: no finding ($(grep -E 'stat::number_of_executed_units|stat::average_exec_per_sec' "$log" |
      sed 's/stat:://' | tr '\n' ' '))"
  else
    echo "fuzz $t: FINDING, see $log and $build_dir/findings/"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -10
    return 1
  fi
}

for t in "${targets[@]}"; do
  seed_corpus "$t"
  write_dictionary "$t"
done

status=0
pids=()
for t in "${targets[@]}"; do
  run_target "$t" & pids+=($!)
  if [ ${#pids[@]} -ge "$jobs" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
