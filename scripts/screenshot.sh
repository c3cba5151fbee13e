#!/usr/bin/env bash
# Starts p18dis under Xvfb with a window manager, listing a real firmware
# image as a user who opens it from the file manager would, and writes a
# PNG of the window (docs/screenshot.png by default).
#
#   scripts/screenshot.sh [OUT.png [FILE.hex]]
# FILE defaults to the MIT-licensed bootloader among the real images beside
# the project, or examples/demo.hex where those are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-docs/screenshot.png}"
real=../shared/fixtures/real-hex/pic18f2550-xc8-bootloader.hex
file="${2:-$([[ -f $real ]] && echo "$real" || echo examples/demo.hex)}"

scripts/install-deps.sh --screenshot
cmake -S . -B build -G Ninja >/dev/null
cmake --build build >/dev/null

work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap 'kill ${app:-} ${wm:-} $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"
openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5

XDG_CONFIG_HOME="$work" build/bin/p18dis "$file" &
app=$!
window=$(xdotool search --sync --name "^$(basename "$file") - Microchip 18FXX2 disassembler\$" | head -n 1)
xdotool windowactivate --sync "$window"
sleep 1
import -window "$window" -frame "$out"
echo "wrote $out"
