#!/usr/bin/env bash
# The sanitizer pass: builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-san, runs the whole test suite there
# (leaks reported, undefined behaviour fatal), then runs each fuzz harness for
# a short time on its corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
here=$(pwd)
dir=build-san
jobs=$(nproc)
seconds=${KV_FUZZ_SECONDS:-20}

options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
         -DKV_SANITIZE=ON -DKV_STATIC=OFF -DKV_WERROR=ON
         -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON)  # no benchmarks in this pass
[ -f tests/fuzz/CMakeLists.txt ] && options+=(-DKV_FUZZ=ON)
if command -v ccache >/dev/null; then
  options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" "${options[@]}"
cmake --build "$dir" -j "$jobs"

# Child programs the tests start inherit these too.
export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$here/tools/lsan.supp:print_suppressions=0
symbolizer=$(command -v llvm-symbolizer || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer

# Every step runs even after one fails; the pass fails if any did.
failed=0
# The tests that run out of memory on purpose need a failing allocation to
# come back as null instead of ending the program with a report.
oom='NoMemory'
ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 1200 -E "$oom" || failed=1
ASAN_OPTIONS=$ASAN_OPTIONS:allocator_may_return_null=1 \
  ctest --test-dir "$dir" --output-on-failure --timeout 600 -R "$oom" || failed=1

if [ -x tests/fuzz/run.sh ]; then
  tests/fuzz/run.sh "$dir" "$seconds" || failed=1
fi
exit $failed
