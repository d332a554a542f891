#!/usr/bin/env bash
# Reads the outcome of agent runs from a 100 MB "kv.log" and compares the time
# with "grep -c Exitcode" on the same file, both measured in this run.
# Usage: run_logread.sh [path of bench_logread]
set -euo pipefail
bench=${1:-build/bench/console/settings/bench_logread}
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
