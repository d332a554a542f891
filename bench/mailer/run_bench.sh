#!/usr/bin/env bash
# The mail sender's comparisons in one run: ./run_bench.sh BUILD_DIR [WORK_DIR]
# (the build directory holds prog/corvix and bench/mailer; WORK_DIR needs about 1.3 GB).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:?usage: run_bench.sh BUILD_DIR [WORK_DIR]}"
"$build/bench/mailer/mailer_codec_bench" --benchmark_min_time=0.2
exec /usr/bin/python3 "$here/compare.py" "$build" "${2:-}"
