#!/usr/bin/env bash
# The window as a desktop user meets it: a real X server (Xvfb), a window
# manager (openbox), and real key presses (xdotool). The offscreen tests
# cannot see focus, popups or what the window manager does.
#
#   window_walk.sh P18DIS P18DIS_LIST EXAMPLE.hex
#
# The walk: start with a file, open another by typing its path, see that no
# window of the dialog stays, F12 on a GOTO line, Alt+Left, find, Save As,
# the error box of a missing file and of a FIFO with the edited view kept,
# Save As and Export Source onto files that must stay, the part of an export
# completed as typed, the source view (Ctrl+U, F12 on a note's label, Ctrl+G
# with a byte address, Save As, back), Reload of a deleted file, the notices of a file
# without data and of Ctrl+G in sight, a long listing that a menu's Escape
# leaves running and the view's Escape ends, with the caption saying so, View,
# Packs Folder... while a 2 MB image's source is made, the window's frame on
# screen at scale 2 and at 640x480, Exit during a making; then notes taken
# (rename, comment, a data mark, cross-references, the routine list), Exit,
# and all of them there on the next run. Exit status 77
# (skipped) only when no X server can start.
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

for tool in Xvfb openbox xdotool xprop xwininfo xwd; do
  command -v "$tool" >/dev/null || { echo "window_walk: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

# Starts an X server of the size $1 (such as 1280x1024) with a window
# manager, and sets DISPLAY to it.
start_display() {
  local size=$1 shown="$work/display-$1"
  exec 3>"$shown"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb-$size.log" 2>&1 &
  pids+=($!)
  exec 3>&-
  for _ in $(seq 1200); do [[ -s "$shown" ]] && break; sleep 0.05; done
  [[ -s "$shown" ]] || { echo "window_walk: skipped: Xvfb cannot start: $(cat "$work/xvfb-$size.log")"; exit 77; }
  export DISPLAY=":$(head -n 1 "$shown")"
  # The window manager must be up before a window maps, or it may never
  # frame it; one that could not open the display yet is started again.
  local attempt wm
  for attempt in $(seq 20); do
    openbox >"$work/openbox-$size.log" 2>&1 &
    wm=$!
    pids+=("$wm")
    for _ in $(seq 1200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
      kill -0 "$wm" 2>/dev/null || break
      sleep 0.05
    done
    sleep 0.2
  done
  fail "openbox did not start on $DISPLAY: $(cat "$work/openbox-$size.log")"
}
start_display 1280x1024
# The walk is of the window on this X server, whatever platform the caller's Qt was told to use.
unset QT_QPA_PLATFORM

# Settings of its own: no recent files or folders of anyone else's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cp "$example" "$work/first.hex"
cp "$example" "$work/second.hex"
caption="Microchip 18FXX2 disassembler"

# Waits up to a minute for a visible window whose name is exactly $1.
wait_for_window() {
  for _ in $(seq 1200); do
    local id
    id=$(xdotool search --onlyvisible --name "^$(printf '%s' "$1" | sed 's/[].[^$*\\]/\\&/g')\$" 2>/dev/null | head -n 1 || true)
    [[ -n "$id" ]] && { echo "$id"; return 0; }
    sleep 0.05
  done
  fail "no window named '$1'"
}
active_name() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# Waits until `"$@"` succeeds; false if it never does within a minute,
# which a machine busy with the other tests may take to frame a window.
poll() {
  for _ in $(seq 1200); do "$@" && return 0; sleep 0.05; done
  return 1
}
# The same, failing with the message $1.
wait_until() {
  local what=$1
  shift
  poll "$@" || fail "$what"
}
# Waits for p18dis to end after Exit, failing with the message $1 when it does not.
exited() { ! kill -0 "$app_pid" 2>/dev/null; }
exit_waited() { wait_until "$1" exited; }
is_active() { [[ "$(active_name)" == "$1" ]]; }
# Waits until the window named exactly $1 takes the keys.
wait_active() { wait_until "the window '$1' never took the keys (active: '$(active_name)')" is_active "$1"; }
# File, Open: the path typed into the dialog, then Return.
open_typed() {
  xdotool key ctrl+o
  wait_active "Open"
  xdotool type --delay 15 "$1"
  xdotool key Return
}
only_shown() { [[ "$(shown_windows | tr '\n' '|')" == "$1|" ]]; }
# The windows of p18dis that are on screen, by name.
shown_windows() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | while read -r id; do xdotool getwindowname "$id"; done; }

# How many pixels of the window $1 satisfy the awk condition $2 on r, g and b.
count_pixels() {
  xwd -id "$1" -silent >"$work/shot.xwd" || return 1
  # The header's 32-bit big-endian fields: its size, then (among others) the
  # bits per pixel (12th), the byte order (8th), the colour count (20th).
  local fields
  fields=$(od -An -tu1 -N100 -v "$work/shot.xwd" | tr -s ' \n' ' ')
  read -r -a bytes <<<"$fields"
  field() { local i=$(( $1 * 4 )); echo $(( (bytes[i] << 24) | (bytes[i+1] << 16) | (bytes[i+2] << 8) | bytes[i+3] )); }
  local header colours bpp
  header=$(field 0) bpp=$(field 11) colours=$(field 19)
  [[ "$bpp" == 32 ]] || { echo "window_walk: a screenshot of $bpp bits a pixel" >&2; return 1; }
  # 32-bit pixels, least significant byte first: blue, green, red, unused.
  tail -c +$(( header + 12 * colours + 1 )) "$work/shot.xwd" | od -An -tu1 -v -w4 |
    awk "{ b = \$1; g = \$2; r = \$3 } $2 { n++ } END { print n + 0 }"
}
lime='r < 100 && g > 180 && b < 100'
notice_colour='r > 220 && g > 220 && b < r - 15'
# The source view's colour of labels: it is shown, its text come in.
label_colour='r > 240 && g > 240 && b > 60 && b < 110'
lit() { (( $(count_pixels "$main" "$1") >= $2 )); }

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

# 8. A missing file, and a FIFO named .hex (opened at once, never waited
# on), give the error box, titled with the program's name; the edited view
# and the caption stay as they were.
mkfifo "$work/pipe.hex"
for refused in missing.hex pipe.hex; do
  xdotool key ctrl+o
  wait_active "Open"
  xdotool type --delay 15 "$work/$refused"
  xdotool key Return
  wait_for_window "p18dis" >/dev/null
  wait_active "p18dis"
  xdotool key Return
  wait_until "after the error box of $refused" only_shown "second.hex - $caption"
done
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/kept-view.asm"
xdotool key Return
wait_until "Save As after a failed Open wrote nothing" test -s "$work/kept-view.asm"
cmp -s "$work/kept-view.asm" "$work/walk.asm" || fail "a failed Open changed the edited view"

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
# Enter on the name the completion offers takes it.
xdotool key Down Return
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

# 10c. The source view: Ctrl+U shows the source for the part the file name
# names; F12 on a place a "called from" note names (C_0046+4) and Ctrl+G
# with a byte address move in it; Save As writes its text; Ctrl+U comes
# back to the listing at the same address. Marks typed at each place show
# where the caret went.
cp "$example" "$work/pic18f4550-walk.hex"
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/pic18f4550-walk.hex"
xdotool key Return
wait_active "pic18f4550-walk.hex - $caption"
source_shown() { lit "$label_colour" 20; }
xdotool key ctrl+u
wait_until "Ctrl+U showed no source" source_shown
xdotool key ctrl+f
xdotool type 'called from C_0046'
xdotool key Return Escape F12
xdotool type '#'
xdotool key ctrl+g
wait_active "Go To"
xdotool type "2A"
xdotool key Return
wait_active "pic18f4550-walk.hex - $caption"
xdotool type '@'
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/walk-source"
xdotool key Return
wait_until "Save As in the source view wrote nothing" test -s "$work/walk-source.asm"
grep -q $'^\tLIST\tP=18F4550\r$' "$work/walk-source.asm" || fail "the source view is not for the 18F4550 its file name names"
grep -q $'^#\tCALL\tC_006E,FAST' "$work/walk-source.asm" || fail "F12 on a note's place did not reach C_0046+4"
grep -q $'^@\tLFSR\t' "$work/walk-source.asm" || fail "Ctrl+G 2A did not reach the LFSR that holds byte 2Ah"
xdotool key ctrl+u
xdotool type '%'
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/walk-listing.asm"
xdotool key Return
wait_until "Save As in the listing wrote nothing" test -s "$work/walk-listing.asm"
grep -q $'^%L_0014\tLFSR\t' "$work/walk-listing.asm" || fail "Ctrl+U did not come back to the listing at word 0014h"
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/second.hex"
xdotool key Return
wait_active "second.hex - $caption"

# 10d. Code above 64 KB: Ctrl+G to word 094D of the listing, then Ctrl+U,
# lands on C_1129A, where the byte address of the word is; View, Part...
# makes the source anew for another part at the same place; the box of a
# part without device data shows its whole warning; Ctrl+U comes back to
# the listing at the same address; and after edits kept when another file
# is listed, the caption says whose source the view shows.
# An Intel HEX record: address, type, then the data bytes, each in hex.
record() {
  local address=$1 type=$2 sum count=0 data=""
  shift 2
  sum=$(( (address >> 8) + (address & 0xFF) + type ))
  for byte in "$@"; do data+=$byte; sum=$(( sum + 16#$byte )); count=$(( count + 1 )); done
  printf ':%02X%04X%02X%s%02X\r\n' "$count" "$address" "$type" "$data" $(( (-(sum + count)) & 0xFF ))
}
far="$work/pic18f4550-far.hex"
{
  record 0 4 00 00
  record 0 0 4D EF 89 F0 # GOTO 1129Ah
  record 0 4 00 01
  record 0x129A 0 2A 0E 20 6E 12 00 # MOVLW 2Ah, MOVWF 20h, RETURN
  record 0 1
} >"$far"
open_typed "$far"
wait_active "pic18f4550-far.hex - $caption"
xdotool key ctrl+g
wait_active "Go To"
xdotool type "094D"
xdotool key Return
wait_active "pic18f4550-far.hex - $caption"
xdotool key ctrl+u
wait_until "Ctrl+U showed no source of the far image" source_shown
xdotool key Down
# View, Part...: its third entry.
xdotool key alt+v Down Down Return
wait_active "Part"
xdotool key ctrl+a
xdotool type --delay 15 "18F2250"
xdotool key Return
# The warning of a part without device data: the box grows to show it whole.
box_fits_warning() {
  local id height width
  id=$(xdotool getactivewindow 2>/dev/null) || return 1
  height=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
  width=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
  (( height >= 200 && width >= 360 ))
}
wait_until "the part box did not grow to show its warning" box_fits_warning
xdotool key ctrl+a
xdotool type --delay 15 "18F4520"
# Enter on the name the completion offers takes it.
xdotool key Down Return
wait_active "pic18f4550-far.hex - $caption"
xdotool type '!'
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/far-source"
xdotool key Return
wait_until "Save As of the far source wrote nothing" test -s "$work/far-source.asm"
grep -q $'^\tLIST\tP=18F4520\r$' "$work/far-source.asm" || fail "View, Part... did not make the source for the 18F4520"
grep -q $'^!\tMOVWF\t' "$work/far-source.asm" ||
  fail "View, Part... lost the place: $(grep -n '!' "$work/far-source.asm" | head -n 3)"
xdotool key ctrl+u
xdotool type '%'
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/far-listing.asm"
xdotool key Return
wait_until "Save As of the far listing wrote nothing" test -s "$work/far-listing.asm"
grep -q $'^%L_094E\t' "$work/far-listing.asm" || fail "Ctrl+U did not come back to word 094Eh of the listing"
# Back in the source, edited again after Save As; another file listed, the edits kept.
xdotool key ctrl+u
wait_until "Ctrl+U did not show the source again" source_shown
xdotool type '?'
open_typed "$work/first.hex"
wait_active "Source"
xdotool key Escape
wait_active "first.hex - the source of pic18f4550-far.hex, with your edits - $caption"
xdotool key ctrl+u
wait_active "first.hex - $caption"
open_typed "$work/second.hex"
wait_active "second.hex - $caption"

# 11. Reload of a file that was deleted keeps the listing and the caption.
rm "$work/second.hex"
xdotool key F5
wait_active "p18dis"
xdotool key Return
wait_until "after Reload of a deleted file" only_shown "second.hex - $caption"

# 12. The notice of a file without data records reads on the view's black;
# so does Ctrl+G's notice of an address not listed, until the next key.
: >"$work/empty.hex"
wait_active "second.hex - $caption"
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/empty.hex"
xdotool key Return
wait_active "empty.hex - $caption"
wait_until "the notice of a file without data records cannot be seen" lit "$lime" 20
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/first.hex"
xdotool key Return
wait_active "first.hex - $caption"
xdotool key ctrl+g
wait_active "Go To"
xdotool type "7777"
xdotool key Return
wait_active "first.hex - $caption"
wait_until "the notice of Ctrl+G cannot be seen" lit "$notice_colour" 100
xdotool key Down
unlit() { (( $(count_pixels "$main" "$notice_colour") == 0 )); }
wait_until "the notice of Ctrl+G stays after the next key" unlit

# 13. A long listing shows its progress in the caption. Escape that closes
# a menu (and the second, that leaves the menu bar) leaves it running to its
# end; Escape in the view ends the next one where it stands, and the
# caption says so.
"$(dirname "$app")/p18dis-gen-hex" lines 1000000 "$work/long.hex"
xdotool key ctrl+o
wait_active "Open"
xdotool type --delay 15 "$work/long.hex"
xdotool key Return
# Captured first: grep -q would end the pipe early, which pipefail takes for a failure.
listing_shown() { [[ $'\n'"$(shown_windows)" == *$'\n'"long.hex: listing, "* ]]; }
wait_until "no progress in the caption" listing_shown
xdotool key alt+f
menu_shown() { [[ $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l) -ge 2 ]]; }
wait_until "File did not open its menu" menu_shown
xdotool key Escape
menu_closed() { ! menu_shown; }
wait_until "Escape did not close the menu" menu_closed
xdotool key Escape
listed_whole() { [[ $'\n'"$(shown_windows)"$'\n' == *$'\n'"long.hex - $caption"$'\n'* ]]; }
for _ in $(seq 12); do poll listed_whole && break; done
listed_whole || fail "after Escape on the menu the listing did not run to its end: $(shown_windows | tr '\n' '|')"
xdotool key F5
wait_until "no progress in the caption on Reload" listing_shown
xdotool key Escape
stopped_caption=$'\n'"long\\.hex \\(stopped at [0-9]+%\\) - $caption"$'\n'
stopped() { [[ $'\n'"$(shown_windows)"$'\n' =~ $stopped_caption ]]; }
wait_until "the caption does not say that the listing stopped" stopped

# 13b. While the source of a 2 MB image is made, View, Packs Folder...
# opens its dialog; the folder chosen, the making is stopped, the packs read
# and the source made anew, the window up all the while.
"$(dirname "$app")/p18dis-gen-hex" program 2048 "$work/big.hex"
open_typed "$work/big.hex"
wait_active "big.hex - $caption"
xdotool key ctrl+u
# The edits of the far source, kept in 10d, go now.
wait_active "Source"
xdotool key alt+y
making() { [[ $'\n'"$(shown_windows)" == *$'\n'"big.hex: making the source"* ]]; }
wait_until "no making of the source in the caption" making
# View, Packs Folder...: its fourth entry.
xdotool key alt+v Down Down Down Return
wait_active "Packs Folder"
xdotool key Return
made_whole() { [[ "$(active_name)" == "big.hex - $caption" ]]; }
for _ in $(seq 12); do poll made_whole && break; done
made_whole || fail "after View, Packs Folder... during a making the source was not made: $(shown_windows | tr '\n' '|')"
kill -0 "$app_pid" 2>/dev/null || fail "View, Packs Folder... during a making ended the program"
# The view shows the source, whole: Save As writes it, to its END.
xdotool key ctrl+shift+s
wait_active "Save As"
xdotool type --delay 15 "$work/big-source.asm"
xdotool key Return
# The x keeps the line end that $(...) would take off.
saved_whole() { [[ "$(tail -c 6 "$work/big-source.asm" 2>/dev/null; echo x)" == $'\tEND\r\nx' ]]; }
poll saved_whole ||
  fail "the source of big.hex was not made whole after View, Packs Folder...: $(tail -c 200 "$work/big-source.asm" 2>&1 | tr '\r\n' '  ')"
wait_active "big.hex - $caption"

# 14. The window, frame and all, fits the screen at scale factor 2 and on a
# 640x480 screen, the caption and its buttons in sight.
frame_on_screen() {
  local width=$1 height=$2
  shift 2
  env "$@" "$app" >"$work/fitted.log" 2>&1 &
  local fitted_pid=$!
  pids+=("$fitted_pid")
  local fitted=""
  for _ in $(seq 1200); do
    fitted=$(xdotool search --onlyvisible --pid "$fitted_pid" 2>/dev/null | head -n 1 || true)
    [[ -n "$fitted" ]] && break
    sleep 0.05
  done
  [[ -n "$fitted" ]] || fail "no window on $width x $height ($*)"
  # The window manager frames it, and the window fits itself to the frame:
  # its extents, as the window manager states them, left, right, top, bottom,
  # around the window's place on the screen.
  frame=""
  # Any visible window of the program may be the one the window manager
  # frames first; the main window is the one it states extents for.
  framed_within() {
    local id l r t b x y w h
    for id in $(xdotool search --onlyvisible --pid "$fitted_pid" 2>/dev/null); do
      IFS=', ' read -r l r t b < <(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p')
      [[ -n "$b" ]] || continue
      x=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')
      y=$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')
      w=$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')
      h=$(xwininfo -id "$id" | sed -n 's/.*Height: *//p')
      frame="$((x - l)),$((y - t)) to $((x + w + r)),$((y + h + b))"
      (( x - l >= 0 && y - t >= 0 && x + w + r <= width && y + h + b <= height )) && return 0
    done
    return 1
  }
  poll framed_within || fail "$* the window's frame spans $frame on a ${width}x$height screen"
  kill "$fitted_pid"
}
frame_on_screen 1280 1024 QT_SCALE_FACTOR=2
main_display=$DISPLAY
start_display 640x480
frame_on_screen 640 480 QT_SCALE_FACTOR=1
export DISPLAY=$main_display
xdotool windowactivate --sync "$main"

# 15. Exit ends the program, without a question, even while the source is made anew (F5).
xdotool key F5
wait_until "F5 made no source anew" making
xdotool key ctrl+q
exit_waited "Exit left p18dis running"
wait "$app_pid" || fail "p18dis ended with status $?"
# 16. Notes, taken as a user takes them: a label renamed (F2), a comment
# (Ctrl+Alt+N), a line marked as data (Ctrl+Alt+D), the cross-references of
# a register (Shift+F12, Enter goes to the one chosen), the routine list
# (Ctrl+Alt+R, a name typed, Enter); each written beside the firmware at
# once; then Exit, and the next run finds them all.
cp "$example" "$work/noted.hex"
notes="$work/noted.hex.p18dis"
start_noted() {
  "$app" "$work/noted.hex" >>"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  main=$(wait_for_window "noted.hex - $caption")
  xdotool windowactivate --sync "$main"
  wait_active "noted.hex - $caption"
  xdotool key ctrl+u
  wait_until "Ctrl+U showed no source of noted.hex" source_shown
}
go_to() {
  xdotool key ctrl+g
  wait_active "Go To"
  xdotool type --delay 15 "$1"
  xdotool key Return
  wait_active "noted.hex - $caption"
}
noted() { grep -qxF "$1" "$notes" 2>/dev/null; }
# Saves the source view's text as $1.
save_source() {
  xdotool key ctrl+shift+s
  wait_active "Save As"
  xdotool type --delay 15 "$1"
  xdotool key Return
  wait_until "Save As wrote no $1" test -s "$1"
  wait_active "noted.hex - $caption"
}
has_line() { grep -qxF "$(printf '%b' "$2")" <(tr -d '\r' <"$1"); }
start_noted
go_to 006E
xdotool key F2
wait_active "Rename Label"
xdotool type --delay 15 delay
xdotool key Return
wait_until "F2 wrote no name into the notes" noted "name 006E delay"
wait_active "noted.hex - $caption"
go_to 0024
xdotool key ctrl+alt+n
wait_active "Comment"
xdotool type --delay 15 "all pins low"
xdotool key Return
wait_until "Ctrl+Alt+N wrote no comment into the notes" noted "comment 0024 all pins low"
wait_active "noted.hex - $caption"
go_to 0066
xdotool key ctrl+alt+d
wait_until "Ctrl+Alt+D marked no data in the notes" noted "data 0066 0068"
go_to 0024
xdotool key shift+F12
wait_active "Cross-references to PORTB (0F81h)"
# The third use of PORTB is the BTG at 0034h; a mark typed there shows where Enter went.
xdotool key Down Down Return
wait_active "noted.hex - $caption"
xdotool type '%'
xdotool key ctrl+alt+r
xdotool type --delay 15 dela
xdotool key Return
xdotool type '&'
save_source "$work/noted.asm"
has_line "$work/noted.asm" '&delay\tRETURN' || fail "the routine list did not go to delay: $(grep -n 'delay' "$work/noted.asm" | head -3)"
has_line "$work/noted.asm" '%C_0034\tBTG\tPORTB,RB0,A' || fail "Enter in the cross-references did not go to the BTG"
has_line "$work/noted.asm" '\tCLRF\tPORTB,A\t; all pins low' || fail "the comment is not on its line"
has_line "$work/noted.asm" '\tCALL\tdelay,FAST' || fail "the calls do not use the name"
grep -q $'\tBNN\t' "$work/noted.asm" && fail "the line marked as data is still code"
xdotool key ctrl+q
exit_waited "Exit with notes taken left p18dis running"
start_noted
save_source "$work/reopened.asm"
for line in 'delay\tRETURN' '\tCLRF\tPORTB,A\t; all pins low' '\tCALL\tdelay,FAST'; do
  has_line "$work/reopened.asm" "$line" || fail "the next run lost the note of: $line"
done
grep -q $'\tBNN\t' "$work/reopened.asm" && fail "the next run lost the mark of data"
xdotool key ctrl+q
exit_waited "Exit of the next run left p18dis running"

echo "window_walk: the walk went as a user expects"
