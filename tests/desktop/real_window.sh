#!/usr/bin/env bash
# The built program as a user starts it, on its own X display: its window titled
# "Rizuroz" opens with a 593 x 569 client area, can be resized and maximised, carries the
# program's icon, and its Exit button ends the program with code 0 within a few seconds.
# Then the picture README opens with: a small sample folder picked (which shows its root's
# breakdown) and its root opened, so that the tree, the list and the pie chart are on screen. The window must match
# REFERENCE (docs/rizuroz-window.png) within a small tolerance; the new screenshot and
# the difference stay in SHOTS_DIR. RIZUROZ_REFRESH_SCREENSHOT=1 replaces REFERENCE with
# the new screenshot instead.
# Usage: real_window.sh PROGRAM [REFERENCE SHOTS_DIR]
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || [ $# -eq 3 ] || fail "usage: real_window.sh PROGRAM [REFERENCE SHOTS_DIR]"
program=$1
start_xvfb
real_window_check "$program"
echo "real window: size, size hints, icon and Exit button as expected"
[ $# -eq 3 ] || exit 0
reference=$2
shots=$3
require_tools compare convert flock truncate

# Pixels whose colours differ by more than FUZZ count as different; at most
# MOST_DIFFERENT_PER_MILLE of them may (a sort mark or a moved pixel passes, a changed
# text, colour or slice does not).
readonly FUZZ=10%
readonly MOST_DIFFERENT_PER_MILLE=2

# The folder's path shows in the window, so it is the same on every machine; runs from
# other build folders wait for each other.
sample=/tmp/rizuroz-sample
exec 9>"$sample.lock"
flock -w "$STEP_SECONDS" 9 || fail "$sample is in use by another run for over $STEP_SECONDS s"
rm -rf "$sample"
cleanup_paths+=("$sample")
mkdir -p "$sample"/{videos,photos/2025,music,documents/letters,code,notes}
truncate -s 6M "$sample/videos/trip.mp4"
truncate -s 2M "$sample/videos/talk.webm"
truncate -s 4M "$sample/photos/2025/beach.jpg"
truncate -s 1M "$sample/photos/cat.png"
truncate -s 3M "$sample/music/album.flac"
truncate -s 900K "$sample/documents/report.pdf"
truncate -s 300K "$sample/documents/letters/thanks.odt"
truncate -s 400K "$sample/code/main.cpp"
truncate -s 50K "$sample/notes/todo.txt"
truncate -s 600K "$sample/loose.iso"

# The fonts the package depends on and no other, so that the picture is the same on
# every machine with those packages.
fonts="$work/fonts.conf"
{
  echo '<?xml version="1.0"?>'
  echo '<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">'
  echo '<fontconfig>'
  dpkg -L fonts-ipafont-gothic fonts-dejavu-core | grep -E '\.(ttf|otf)$' | xargs -n 1 dirname | sort -u |
    sed 's|.*|  <dir>&</dir>|'
  echo "  <cachedir>$work/fontconfig</cachedir>"
  echo '</fontconfig>'
} >"$fonts"

start_program env FONTCONFIG_FILE="$fonts" "$program"
find_window Rizuroz
pick_folder "$sample" 1
expand_root_node 1
mkdir -p "$shots"
shot="$shots/rizuroz-window.png"
settled_screenshot "$shot"
click_exit_and_expect_success 1

if [ "${RIZUROZ_REFRESH_SCREENSHOT:-}" = 1 ]; then
  mkdir -p "$(dirname "$reference")"
  # Without time stamps, so that an unchanged picture gives unchanged bytes.
  convert "$shot" -strip -define png:exclude-chunks=date,time "$reference"
  echo "reference screenshot refreshed: $reference"
  exit 0
fi
[ -f "$reference" ] || fail "no reference screenshot at $reference (RIZUROZ_REFRESH_SCREENSHOT=1 makes it)"
[ "$(identify -format '%wx%h' "$shot")" = "$(identify -format '%wx%h' "$reference")" ] ||
  fail "the screenshot is $(identify -format '%wx%h' "$shot"), the reference $(identify -format '%wx%h' "$reference")"
different=$(compare -metric AE -fuzz "$FUZZ" "$reference" "$shot" "$shots/rizuroz-window-diff.png" 2>&1) ||
  [ $? -eq 1 ] || fail "compare failed: $different"
different=$(printf '%.0f' "$different")
pixels=$((CLIENT_WIDTH * CLIENT_HEIGHT))
echo "window against $reference: $different of $pixels pixels differ by more than $FUZZ"
[ $((different * 1000)) -le $((pixels * MOST_DIFFERENT_PER_MILLE)) ] ||
  fail "the window no longer matches $reference: $different pixels differ (see $shots/rizuroz-window-diff.png and $shot; RIZUROZ_REFRESH_SCREENSHOT=1 ctest -R desktop_real_window refreshes the reference)"
