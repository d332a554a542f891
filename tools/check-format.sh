#!/usr/bin/env bash
# Fails, naming the files, when a C or C++ source differs from .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 2; }
# Each file alone, so the names of those that differ are the output.
bad=$(git ls-files -z '*.cpp' '*.h' '*.c' |
      xargs -0 -n 16 -P "$(nproc)" sh -c \
        'for f; do clang-format --dry-run -Werror "$f" >/dev/null 2>&1 || echo "  $f"; done' sh)
if [ -n "$bad" ]; then
  echo "check-format: these files differ from .clang-format (run clang-format -i on them):" >&2
  echo "$bad" >&2
  exit 1
fi
