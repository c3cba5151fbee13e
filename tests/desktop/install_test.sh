#!/usr/bin/env bash
# Installs the build into a scratch prefix, as `cmake --install` does for a
# user, and checks what the desktop finds there: the programs, the desktop
# entry that opens a file, and the MIME type that makes .hex files ours;
# and that the window's program tells its version and help without a display.
#
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1

fail() { echo "install_test: $*" >&2; exit 1; }
for file in bin/p18dis bin/p18dis-list share/applications/p18dis.desktop share/mime/packages/p18dis.xml \
            share/icons/hicolor/64x64/apps/p18dis.png; do
  [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
desktop="$prefix/share/applications/p18dis.desktop"
grep -qx 'Exec=p18dis %f' "$desktop" || fail "the desktop entry does not hand p18dis the file"
grep -qx 'MimeType=text/x-ihex;' "$desktop" || fail "the desktop entry names no MIME type"

# The package must be one the MIME database accepts, with its globs and magic.
if command -v update-mime-database >/dev/null; then
  update-mime-database "$prefix/share/mime" >/dev/null 2>&1
  grep -qx 'text/x-ihex:\*.hex' "$prefix/share/mime/globs" || fail "*.hex is not text/x-ihex"
  grep -qx 'text/x-ihex:\*.ihex' "$prefix/share/mime/globs" || fail "*.ihex is not text/x-ihex"
  grep -q 'text/x-ihex' "$prefix/share/mime/magic" || fail "no magic for text/x-ihex"
fi
# Asked only for text, the window's program answers without a display.
for option in --version --help; do
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/p18dis" "$option" 2>/dev/null) ||
    fail "p18dis $option without a display ended with status $?"
  [[ "$out" == *p18dis* ]] || fail "p18dis $option wrote nothing of itself to standard output: $out"
done
echo "install_test: installed and found"
