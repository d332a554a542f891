#!/usr/bin/env bash
# Reads the outcome of agent runs from a 100 MB "kv.log" and compares the time
# with "grep -c Exitcode" on the same file, both measured in this run. Then
# the same for two logs of 1 GB with long lines, one without any line feed and
# one with a line feed every 10 MB: whole processes timed with /usr/bin/time,
# with their peak memory.
# Usage: run_logread.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
bench=$build/bench/console/settings/bench_logread
outcome=$build/bench/console/settings/logoutcome
dir=$(mktemp -d /tmp/kvlogbench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
size=$((100 * 1024 * 1024))

# Runs of the agent: events, now and then a failure with its code, and the
# exit-code line at the end of each run.
awk -v size="$size" -v exitlines=1 -f - >"$dir/kv.log" <<'AWK'
function line(code, kind, text) {
    s = sprintf("Mon Jan  7 10:%02d:%02d 2002 | %6s|%s|%s\r\n", (n / 60) % 60, n % 60, code, kind, text)
    printf "%s", s
    total += length(s)
    n++
}
BEGIN {
    split("Korvane started,Parsing parameters,Parameters parsed,Loading local patch list,Installed/Notified patches list loaded,Downloading product list,Product list downloaded,Downloading patch list,Patch list downloaded,Downloading patches,Patches downloaded,Building report,Report builded,Notify user,User notified,Storing local patch list,Installed/Notified patches list stored,Korvane stopped", events, ",")
    run = 0
    while (total < size) {
        failed = exitlines && (run % 7 == 3)
        for (e = 0; e <= 17; e++) {
            line(sprintf("%.3d", e), "Event         ", events[e + 1])
            if (failed && e == 9) { line("105", "Error         ", "Cannot download the patch"); break }
        }
        if (exitlines) line("", "Informations  ", "Exitcode: " (failed ? 3 : 0))
        run++
    }
}
AWK
awk -v size="$size" -v exitlines=0 -f - >"$dir/kv-nothing.log" <<'AWK'
BEGIN {
    while (total < size) {
        s = sprintf("Mon Jan  7 10:00:00 2002 |    %.3d|Event         |Downloading patches\r\n", n % 18)
        printf "%s", s
        total += length(s)
        n++
    }
}
AWK

best() { # the best of five runs of a command, in milliseconds
    local best=""
    for _ in 1 2 3 4 5; do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        local ms=$(((end - start) / 1000000))
        if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    echo "$best"
}

for log in kv.log kv-nothing.log; do
    echo "grep -c Exitcode $log: $(best grep -c Exitcode "$dir/$log" || true) ms (best of 5)"
done
KV_BENCH_LOG="$dir/kv.log" KV_BENCH_LOG_NOTHING="$dir/kv-nothing.log" "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

# The agent's lines with their line feeds lost: 1 GB of the log as one line,
# and the same with a line feed only every 10 MB.
long_log() { # bytes between line feeds (0: none), file
    awk -v size=$((1024 * 1024 * 1024)) -v every="$1" -f - >"$2" <<'AWK'
BEGIN {
    split("Korvane started,Parsing parameters,Downloading patch list,Patch list downloaded,Building report,Korvane stopped", events, ",")
    for (i = 0; i < 3000; i++) {
        chunk = chunk sprintf("Mon Jan  7 10:00:%02d 2002 |    %.3d|Event         |%s ", i % 60, i % 18, events[i % 6 + 1])
        if (i % 60 == 59) chunk = chunk "Mon Jan  7 10:01:00 2002 |       |Informations  |Exitcode: 0 "
    }
    while (total < size) {
        printf "%s", chunk
        total += length(chunk)
        if (every && total - last >= every) { printf "\r\n"; total += 2; last = total }
    }
}
AWK
}
rm -f "$dir/kv.log" "$dir/kv-nothing.log"
long_log 0 "$dir/kv-one-line.log"
long_log $((10 * 1024 * 1024)) "$dir/kv-10mb-lines.log"

# The median of ROUNDS runs of a command: wall seconds and peak memory in KB.
timed() {
    local walls=() peaks=()
    for _ in $(seq "$rounds"); do
        /usr/bin/time -v "$@" >/dev/null 2>"$dir/time.txt" || true
        walls+=("$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i]; print s }' "$dir/time.txt")")
        peaks+=("$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$dir/time.txt")")
    done
    echo "$(printf '%s\n' "${walls[@]}" | sort -g | sed -n "$(((rounds + 1) / 2))p") s," \
        "$(printf '%s\n' "${peaks[@]}" | sort -g | sed -n "$(((rounds + 1) / 2))p") KB peak"
}

for log in kv-one-line.log kv-10mb-lines.log; do
    echo "$log: $(stat -c %s "$dir/$log") bytes, $("$outcome" "$dir/$log")"
    cat "$dir/$log" >/dev/null # in the page cache for both
    echo "  both readers:     $(timed "$outcome" "$dir/$log") (median of $rounds)"
    echo "  grep -c Exitcode: $(timed grep -c Exitcode "$dir/$log") (median of $rounds)"
done
