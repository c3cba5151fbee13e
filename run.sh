#!/usr/bin/env bash
# Installs what is missing, builds the window and the lister (the tests and
# benchmarks wait for ./test.sh), and opens the p18dis window.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh --run
cmake -S . -B build -G Ninja -DP18DIS_TESTS=OFF -DP18DIS_BENCH=OFF >/dev/null
cmake --build build --target p18dis p18dis-list

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "p18dis: no display to open the window on; list a file without one: build/bin/p18dis-list examples/demo.hex" >&2
  exit 1
fi
exec build/bin/p18dis
