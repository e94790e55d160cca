#!/usr/bin/env bash
# Makes the pictures of docs/images/ with the program itself, from one seeded
# run of the shipped parameter file (seed 1, 200 days):
#   graph.png                the time-series graph of that run: bacteria
#                            (TotMtb), infected and activated macrophages, Tgam
#                            and Tcyt over the 200 days;
#   view-day025/100/200.png  the view as script mode writes it, of the states
#                            the run saved on days 25, 100 and 200 (smoke and
#                            vascular sources off, so the cells show);
#   window.png               the main window beside the view, day 100 loaded;
#   legend.png               the agent panel: the colour of each cell kind.
#
#   bash scripts/doc-pictures.sh [BUILD_DIR]       (default build/)
#
# The run is made once, in a window on an Xvfb server (about as long as
# DAYS=200 bash scripts/run.sh), and kept in WORK_DIR (default
# out/doc-pictures); later calls take its states and its graph from there and
# take only seconds. FRESH=1 makes the run again. The buttons are pressed by
# XTest at their places in the window as gui/mainwindow.ui lays it out: move
# them here when the form changes. Needs xvfb-run, python3 and libxtst6.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-${BUILD_DIR:-build}}"
work="${WORK_DIR:-out/doc-pictures}"
images=docs/images
x="python3 scripts/doc-pictures.py"
screen="-screen 0 1600x1200x24 +extension GLX -wr" # -wr: a white root window shows between the windows
[ -x "$build/app/simulator" ] || { echo "doc-pictures.sh: no $build/app/simulator: build first" >&2; exit 1; }
command -v xvfb-run > /dev/null || { echo "doc-pictures.sh: xvfb-run is needed" >&2; exit 1; }
command -v python3 > /dev/null || { echo "doc-pictures.sh: python3 is needed" >&2; exit 1; }

# The program reads its window settings from .config beside itself: a copy
# with none shows the shipped defaults; a second copy draws the cells alone.
mkdir -p "$work/plain" "$work/cells" "$work/screen" "$images"
cp "$build/app/simulator" "$work/plain/simulator"
cp "$build/app/simulator" "$work/cells/simulator"
rm -f "$work/plain/.config"
printf '[Visualization]\ndrawSmoke=false\n[AgentSettings]\nsources=false\n' > "$work/cells/.config"

# The places (inside their windows) of what is pressed.
statistics_page=42,21 new_graph=190,52 start=190,855 agents_page=405,700
legend=400,200 legend_scroll=36 # notches from the top to TotMtb
tgam=360,106 tcyt=360,137 infected=360,323 activated=360,385 totmtb=360,271
panel="385 85 335 335" # the agent panel: x y w h inside the main window

# Runs "$@" under its own Xvfb, whose screen is an XWD file in $work/screen.
on_screen() {
  xvfb-run -a -s "$screen -fbdir $PWD/$work/screen" "$@"
}

run="$work/run"
if [ -n "${FRESH:-}" ] || [ ! -s "$run/200d00h00m.state.gz" ] || [ ! -s "$work/graph.png" ]; then
  echo "Running seed 1 for 200 days in a window (states every 25 days into $run)"
  rm -rf "$run"
  mkdir -p "$run"
  # The graph is opened once the run has stopped: the window keeps every
  # step's statistics, and a graph drawn at every step would slow the run.
  # shellcheck disable=SC2016
  on_screen bash -c '
    set -euo pipefail
    work=$1 run=$2 x=$3; shift 3
    "$work/plain/simulator" --quiet --seed 1 --days 200 --csv-interval 144 --state-interval 3600 \
      --output "$run" simulation/params.xml -qwindowgeometry +640+0 > "$run/log.txt" 2>&1 &
    pid=$!
    trap "kill $pid 2> /dev/null || true" EXIT
    $x wait Vantor > /dev/null
    $x input Vantor "${10}"
    started=$(date +%s)
    sleep 20
    [ "$(wc -l < "$run/seed1.csv")" -gt 2 ] || { echo "doc-pictures.sh: the run did not start" >&2; exit 1; }
    until [ -s "$run/200d00h00m.state.gz" ]; do
      kill -0 $pid 2> /dev/null || { echo "doc-pictures.sh: the program ended early" >&2; cat "$run/log.txt" >&2; exit 1; }
      sleep 5
    done
    echo "The run took $(( $(date +%s) - started )) s"
    sleep 3
    $x input Vantor "$1" "$2"
    $x wait "Statistics Time Series Graph" > /dev/null
    $x input "Statistics Time Series Graph" "$3" "$4" "$5" "$6" "wheel:$7,$8" "$9" "wheel:-$7,$8" park sleep:2
    read -r gx gy gw gh < <($x wait "Statistics Time Series Graph")
    $x shot "$work/screen/Xvfb_screen0" "$gx" "$gy" "$gw" "$gh" "$work/graph.png"
  ' doc-pictures "$work" "$run" "$x" "$statistics_page" "$new_graph" "$tgam" "$tcyt" "$infected" "$activated" \
    "$legend_scroll" "$legend" "$totmtb" "$start"
fi
cp "$work/graph.png" "$images/graph.png"

# The view of each day's state, as script mode writes it when the state is loaded.
for day in 025 100 200; do
  pictures="$work/day$day"
  rm -rf "$pictures"
  mkdir -p "$pictures"
  step=$((10#$day * 144))
  on_screen "$work/cells/simulator" --script --quiet --load-state "$run/${day}d00h00m.state.gz" \
    --timesteps $step --png-interval $step --output "$pictures" simulation/params.xml > "$pictures/log.txt" 2>&1
  $x small "$pictures/${day}d00h00m.png" "$images/view-day$day.png"
done

# The window beside the view, then its agent panel, with day 100 loaded.
# shellcheck disable=SC2016
on_screen bash -c '
  set -euo pipefail
  work=$1 run=$2 x=$3 images=$4 agents_page=$5; shift 5
  "$work/plain/simulator" --load-state "$run/100d00h00m.state.gz" simulation/params.xml \
    -qwindowgeometry +540+0 > "$work/window-log.txt" 2>&1 &
  pid=$!
  trap "kill $pid 2> /dev/null || true" EXIT
  read -r mx my mw mh < <($x wait Vantor)
  read -r vx vy vw vh < <($x wait Visualization)
  $x input Vantor park
  right=$((mx + mw > vx + vw ? mx + mw : vx + vw))
  bottom=$((my + mh > vy + vh ? my + mh : vy + vh))
  $x shot "$work/screen/Xvfb_screen0" 0 0 "$right" "$bottom" "$images/window.png"
  $x input Vantor "$agents_page" park sleep:2
  $x shot "$work/screen/Xvfb_screen0" $((mx + $1)) $((my + $2)) "$3" "$4" "$images/legend.png"
' doc-pictures "$work" "$run" "$x" "$images" "$agents_page" $panel

ls -l "$images"
