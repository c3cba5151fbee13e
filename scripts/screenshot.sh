#!/usr/bin/env bash
# Starts p18dis under Xvfb, opens examples/demo.hex through File, Open as a
# user would, and writes a PNG of the window (docs/screenshot.png by default).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"

scripts/install-deps.sh --screenshot
cmake -S . -B build -G Ninja >/dev/null
cmake --build build >/dev/null

export DISPLAY=":$((RANDOM % 400 + 100))"
Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill ${app:-} $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

build/bin/p18dis &
app=$!
window=$(xdotool search --sync --name '^Microchip 18FXX2 disassembler$' | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key alt+f
sleep 0.5
xdotool key o
sleep 1
xdotool type --delay 2 "$PWD/examples/demo.hex"
xdotool key Return
sleep 1
# Without a window manager the name completer's popup can outlive the
# dialog; Escape closes it and is ignored by the listing view.
xdotool key Escape
sleep 1
import -window "$window" "$out"
echo "wrote $out"
