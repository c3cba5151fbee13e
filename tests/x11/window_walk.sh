#!/usr/bin/env bash
# The window as a desktop user meets it: a real X server (Xvfb), a window
# manager (openbox), and real key presses (xdotool). The offscreen tests
# cannot see focus, popups or what the window manager does.
#
#   window_walk.sh P18DIS P18DIS_LIST EXAMPLE.hex
#
# The walk: start with a file, open another by typing its path, see that no
# window of the dialog stays, F12 on a GOTO line, Alt+Left, find, Save As,
# the error box of a missing file, Save As and Export Source onto files that
# must stay, the part of an export completed as typed, Reload of a deleted file, a long listing ended by Escape, the
# window at scale 2, Exit. Exit status 77 (skipped) only when no X server
# can start.
set -euo pipefail
app="$1" list="$2" example="$3"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "window_walk: $*" >&2
  xdotool search --onlyvisible --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  window: /' >&2 || true
  exit 1
}

for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "window_walk: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# A display of its own, whichever number is free.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
[[ -s "$work/display" ]] || { echo "window_walk: skipped: Xvfb cannot start: $(cat "$work/xvfb.log")"; exit 77; }
export DISPLAY=":$(head -n 1 "$work/display")"

openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

# Settings of its own: no recent files or folders of anyone else's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cp "$example" "$work/first.hex"
cp "$example" "$work/second.hex"
caption="Microchip 18FXX2 disassembler"

# Waits up to ten seconds for a visible window whose name is exactly $1.
wait_for_window() {
  for _ in $(seq 200); do
    local id
    id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[^$*\\]/\\&/g')\$" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  fail "no window named '$1'"
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# Waits up to ten seconds until `"$@"` succeeds; false if it never does.
poll() {
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}
# The same, failing with the message $1.
wait_until() {
  local what=$1
  shift
  poll "$@" || fail "$what"
}
is_active() { [[ "$(active_name)" == "$1" ]]; }
# Waits until the window named exactly $1 takes the keys.
wait_active() { wait_until "the window '$1' never took the keys (active: '$(active_name)')" is_active "$1"; }
only_shown() { [[ "$(shown_windows | tr '\n' '|')" == "$1|" ]]; }
# The windows of p18dis that are on screen, by name.
shown_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | while read -r id; do xdotool getwindowname "$id"; done; }

# 1. Started with a file, it lists it and names it in the caption.
"$app" "$work/first.hex" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
main=$(wait_for_window "first.hex - $caption")
xdotool windowactivate --sync "$main"
wait_active "first.hex - $caption"

# 2. Open by typing the path into the dialog, then Return.
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/second.hex"
xdotool key Return
wait_active "second.hex - $caption"

# 3. No window of the dialog stays: not the dialog, not its completer's popup.
wait_until "windows on screen after Open" only_shown "second.hex - $caption"

# 4. F12 on the GOTO line jumps to its target; a mark typed there shows where the caret went.
# The window takes the keys in the order they come.
xdotool key ctrl+Home
xdotool key F12
xdotool type '#'
# 5. Alt+Left comes back to the GOTO line.
xdotool key alt+Left
xdotool type '@'
# 6. Find the first RETURN, close the bar with Escape, and type over the match.
xdotool key ctrl+Home ctrl+f
xdotool type 'RETURN'
xdotool key Return
xdotool key Escape
xdotool type '!'

# 7. Save As writes the view's text as the user left it.
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/walk.asm"
xdotool key Return
wait_until "Save As wrote nothing" test -s "$work/walk.asm"
"$list" "$work/second.hex" |
  sed -e 's/^L_0010\t/#&/' -e 's/^L_0000\t/@&/' -e '0,/\tRETURN\t/s//\t!\t/' -e 's/$/\r/' >"$work/expected.asm"
cmp -s "$work/walk.asm" "$work/expected.asm" || {
  diff <(tr -d '\r' <"$work/expected.asm") <(tr -d '\r' <"$work/walk.asm") | head -n 10 >&2
  fail "the saved listing is not the edited one (F12, Alt+Left, find or Escape lost a key)"
}

# 8. A missing file gives the error box, titled with the program's name.
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/missing.hex"
xdotool key Return
wait_for_window "p18dis" >/dev/null
wait_active "p18dis"
xdotool key Return
wait_until "after the error box" only_shown "$caption"

# 9. Save As onto the HEX file being listed is refused; the file stays as it was.
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/second.hex"
xdotool key Return
wait_active "second.hex - $caption"
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/second.hex"
xdotool key Return
wait_active "p18dis"
xdotool key Return
wait_active "second.hex - $caption"
cmp -s "$work/second.hex" "$example" || fail "Save As wrote over the HEX file being listed"

# 10. Export Source asks for the part and completes what is typed; onto an
# existing file it asks first, and Escape keeps the file.
cp "$work/walk.asm" "$work/kept.asm"
xdotool key alt+f Down Down Return
wait_active "Export Source"
xdotool key ctrl+a
xdotool type --delay 15 "18f455"
xdotool key Down Return
xdotool key Return
wait_active "Save As"
xdotool type --delay 15 "$work/walk.asm"
xdotool key Return
wait_active "Export"
xdotool key Escape
wait_until "after Escape on the question" only_shown "second.hex - $caption"
cmp -s "$work/walk.asm" "$work/kept.asm" || fail "Export Source replaced a file without asking"

# 10b. The part chosen last is offered again, and the source is written for it.
wait_active "second.hex - $caption"
xdotool key alt+f Down Down Return
wait_active "Export Source"
xdotool key Return
wait_active "Save As"
xdotool type --delay 15 "$work/part.asm"
xdotool key Return
wait_until "Export Source wrote nothing" test -s "$work/part.asm"
wait_active "second.hex - $caption"
grep -q $'^\tLIST\tP=18F4550\r$' "$work/part.asm" || fail "Export Source did not take the part completed: $(grep LIST "$work/part.asm")"

# 11. Reload of a file that was deleted keeps the listing and the caption.
rm "$work/second.hex"
xdotool key F5
wait_active "p18dis"
xdotool key Return
wait_until "after Reload of a deleted file" only_shown "second.hex - $caption"

# 12. A long listing shows its progress in the caption, and Escape ends it where it stands.
"$(dirname "$app")/p18dis-gen-hex" lines 1000000 "$work/long.hex"
wait_active "second.hex - $caption"
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/long.hex"
xdotool key Return
listing_shown() { shown_windows | grep -q "^long.hex: listing, "; }
wait_until "no progress in the caption" listing_shown
xdotool key Escape
wait_for_window "long.hex - $caption" >/dev/null

# 13. At scale factor 2 the window, frame and all, fits the screen.
QT_SCALE_FACTOR=2 "$app" >"$work/scaled.log" 2>&1 &
scaled_pid=$!
pids+=("$scaled_pid")
scaled=""
for _ in $(seq 200); do
  scaled=$(xdotool search --onlyvisible --pid "$scaled_pid" 2>/dev/null | head -n 1 || true)
  [[ -n "$scaled" ]] && break
  sleep 0.05
done
[[ -n "$scaled" ]] || fail "no window at scale 2"
# The window manager frames it, and the window fits itself to the frame:
# its extents, as the window manager states them, left, right, top, bottom.
frame=""
framed_within() {
  local l r t b X Y WIDTH HEIGHT
  IFS=', ' read -r l r t b < <(xprop -id "$scaled" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
  [[ -n "$b" ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$scaled")"
  frame="$((X - l)),$((Y - t)) to $((X + WIDTH + r)),$((Y + HEIGHT + b))"
  (( X - l >= 0 && Y - t >= 0 && X + WIDTH + r <= 1280 && Y + HEIGHT + b <= 1024 ))
}
poll framed_within || fail "at scale 2 the window's frame spans $frame on a 1280x1024 screen"
kill "$scaled_pid"
xdotool windowactivate --sync "$main"

# 14. Exit ends the program, without a question.
xdotool key ctrl+q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$app_pid" 2>/dev/null; then fail "Exit left p18dis running"; fi
wait "$app_pid" || fail "p18dis ended with status $?"
echo "window_walk: the walk went as a user expects"
