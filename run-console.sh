#!/usr/bin/env bash
# Installs what the console needs, builds the system, assembles the program
# directory build/prog (the programs, the data files and, for the demo, the
# stand-in agent with its product list) and starts the console velk there.
# Arguments are passed on to velk ("/l" switches on local mode).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

# The build assembles build/prog: velk, tiskel, corvix, fendle, cmd, the
# data files and, for the demo, the stand-in agent korvane with the product
# list it offers to "Update List".
prog=$root/build/prog
for program in velk tiskel corvix cmd korvane; do
  if [ ! -x "$prog/$program" ]; then
    echo "run-console.sh: $prog/$program was not built" >&2
    exit 1
  fi
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-console.sh: no display to show the console on (DISPLAY is not set)." >&2
  echo "Run it on the desktop, or under a virtual X server:" >&2
  echo "  xvfb-run -a -s '-screen 0 1024x768x24' ./run-console.sh" >&2
  exit 1
fi

cd "$prog"
export COMSPEC="$prog/cmd"
exec ./velk "$@"
