#!/bin/bash
# Runs every libFuzzer harness of a build configured with KV_FUZZ=ON on its
# committed corpus and regression inputs for SECONDS each, several at once (up
# to the processor count, or FUZZ_JOBS). Fails when any harness crashed, broke
# its property or did not finish in time. New inputs and crash files go under
# BUILD_DIR/fuzz-out, never into the source tree; the files the harnesses
# write while they run go into memory (/dev/shm) where the system has it.
#   tests/fuzz/run.sh BUILD_DIR SECONDS
set -u
if [ $# -ne 2 ]; then
    echo "usage: $0 BUILD_DIR SECONDS" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
out=$build/fuzz-out
rm -rf "$out"
mkdir -p "$out"
base=/tmp
[ -w /dev/shm ] && base=/dev/shm
scratch=$(mktemp -d "$base/kvfuzz-run.XXXXXX") || exit 2
trap 'rm -rf "$scratch"' EXIT

harnesses=$(ls "$build"/tests/fuzz/fuzz_* 2>/dev/null | grep -v '\.[a-z]*$')
if [ -z "$harnesses" ]; then
    echo "no fuzz harnesses in $build/tests/fuzz (configure with -DKV_FUZZ=ON)" >&2
    exit 2
fi

# One harness: its log, and its exit status in NAME.rc.
run_one() {
    binary=$1
    name=${binary##*/fuzz_}
    mkdir -p "$out/$name.new" "$scratch/$name"
    set -- "$out/$name.new"
    for kind in corpus regressions; do
        [ -d "$here/$kind/$name" ] && set -- "$@" "$here/$kind/$name"
    done
    # The outer bound catches a harness that hangs outside libFuzzer's own checks.
    TMPDIR="$scratch/$name" timeout -k 10 $((seconds + 120)) "$binary" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=2560 -print_final_stats=1 -artifact_prefix="$out/$name-" "$@" \
        >"$out/$name.log" 2>&1
    echo $? >"$out/$name.rc"
    rm -rf "$scratch/$name"
}

running=0
for binary in $harnesses; do
    run_one "$binary" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n 2>/dev/null || wait
        running=$((running - 1))
    fi
done
wait

status=0
for binary in $harnesses; do
    name=${binary##*/fuzz_}
    rc=$(cat "$out/$name.rc" 2>/dev/null || echo 1)
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out/$name.log" | tail -n 1)
    if [ "$rc" = 0 ]; then
        printf '%-22s ok      %10s runs %8s exec/s\n' "$name" "${execs:-?}" "${rate:-?}"
    else
        printf '%-22s FAILED  (status %s; log %s)\n' "$name" "$rc" "$out/$name.log"
        grep -E 'ERROR|kvfuzz|SUMMARY|Test unit written' "$out/$name.log" | head -n 8 | sed 's/^/    /'
        status=1
    fi
done
exit $status
