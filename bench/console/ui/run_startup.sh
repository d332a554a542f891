#!/usr/bin/env bash
# The console's start-up with 10,000 known products under a private X server
# with openbox: each round starts velk_startup, which starts as velk does and
# ends once the main window is visible; the round's wall time, exec to the
# shown window, in milliseconds, and the median of the rounds.
# Usage: run_startup.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=$(realpath "${1:-build}")
rounds=${2:-5}
program=$build/bench/console/ui/velk_startup
dir=$(mktemp -d /tmp/kvstartbench.XXXXXX)
display_file=$dir/display
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap cleanup EXIT

cp -r "$build/prog/." "$dir/prog"
"$program" --prepare "$dir/prog"

Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_file" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$display_file")
export QT_QPA_PLATFORM=xcb
openbox --sm-disable 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

"$program" "$dir/prog" # warm-up: the libraries and fonts in the page cache
times=()
for _ in $(seq "$rounds"); do
    start=$(date +%s%N)
    "$program" "$dir/prog"
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
done
echo "exec to shown main window (ms): ${times[*]}"
printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print "median (ms): " t[int((NR + 1) / 2)] }'
