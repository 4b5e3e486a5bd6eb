#!/usr/bin/env bash
# The program as a native Wayland client, under a headless compositor (sway) run as an
# unprivileged user: the window shows with nothing on the standard error; the pointer over
# the folder button shows its hover face and leaving the window straight from it ends the
# hover; the keyboard moves to the folder button and presses it, the picker takes a whole
# typed path, which draws the root's breakdown; resting the pointer on a slice
# shows its tooltip; a click on Exit ends the program with code 0. Screenshots with grim,
# keys with wtype, the pointer with the test's own virtual-pointer client. Where the
# compositor cannot start, the test says why and is skipped (code 77). With "xwayland" the
# program is an X client of the compositor's Xwayland instead, where the position an X
# client reads also stays where the pointer left its window.
# Usage: wayland.sh PROGRAM VIRTUAL_POINTER SCREENSHOT_DIR [xwayland]
set -euo pipefail
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

readonly STEP_SECONDS=${RIZUROZ_STEP_SECONDS:-20}
readonly RETRY_SECONDS=$((STEP_SECONDS / 2))
readonly OUTPUT_WIDTH=1280 OUTPUT_HEIGHT=800

fail() {
  echo "FAIL: $*" >&2
  [ ! -s "${work:-/nonexistent}/program.log" ] || { echo "--- program output:" >&2; cat "$work/program.log" >&2; }
  exit 1
}

[ $# -eq 3 ] || { [ $# -eq 4 ] && [ "$4" = xwayland ]; } ||
  fail "usage: wayland.sh PROGRAM VIRTUAL_POINTER SCREENSHOT_DIR [xwayland]"
program=$1 pointer_client=$2 shots=$3 mode=${4:-wayland}
[ -x "$program" ] || fail "no program at $program"
[ -n "$pointer_client" ] && [ -x "$pointer_client" ] ||
  fail "the virtual-pointer client was not built (wayland-scanner and libwayland-dev; scripts/test installs them)"
for tool in sway swaymsg grim wtype compare convert python3 setpriv; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/test installs it)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-wayland.XXXXXX")
chmod 755 "$work"
sway_pid="" program_pid="" pointer_pid="" keyboard_pid=""
cleanup() {
  local status=$?
  for pid in "$program_pid" "$pointer_pid" "$keyboard_pid" "$sway_pid"; do
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The compositor and its clients run as an unprivileged user: as root (CI), as nobody, with
# a runtime folder, a home and the test's files of its own.
user_run=()
if [ "$(id -u)" -eq 0 ]; then
  user_run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
as_user() { "${user_run[@]}" "$@"; }

# The picked folder: two subfolders of 60 KiB and 20 KiB, so the pie has two large slices.
mkdir -p "$work/sample/big" "$work/sample/small" "$work/home" "$work/runtime"
head -c 61440 /dev/zero >"$work/sample/big/data.bin"
head -c 20480 /dev/zero >"$work/sample/small/data.bin"
chmod 700 "$work/runtime"
if [ ${#user_run[@]} -gt 0 ]; then
  chown -R nobody:nogroup "$work/sample" "$work/home" "$work/runtime"
  # A build folder the user cannot reach: the program and the pointer client are copied
  # where it can.
  # shellcheck source=tests/desktop/unprivileged.sh
  source "$(dirname "$0")/unprivileged.sh"
  program=$(rizuroz_reachable_copy "$program" "$work/rizuroz")
  pointer_client=$(rizuroz_reachable_copy "$pointer_client" "$work/virtual_pointer")
fi
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home

cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution ${OUTPUT_WIDTH}x${OUTPUT_HEIGHT} position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
# A tiling compositor tiles a window that can be resized; the main window floats, as on a
# desktop, so that it opens at its own size.
for_window [title="^Rizuroz\$"] floating enable
EOF
chmod 644 "$work/sway.conf"

# The compositor, or the reason it cannot run here.
start_sway() {
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
    "${user_run[@]}" timeout $((STEP_SECONDS * 15)) sway -c "$work/sway.conf" >"$work/sway.log" 2>&1 &
  sway_pid=$!
  local deadline=$((SECONDS + STEP_SECONDS)) socket
  while :; do
    socket=$(find "$work/runtime" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    if [ -n "$socket" ] && [ -S "$work/runtime/wayland-1" ]; then
      export SWAYSOCK=$socket WAYLAND_DISPLAY=wayland-1
      as_user swaymsg -t get_version >/dev/null 2>&1 && return 0
    fi
    if ! kill -0 "$sway_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      echo "SKIP: the headless compositor (sway, WLR_BACKENDS=headless, WLR_RENDERER=pixman) did not start:"
      tail -n 15 "$work/sway.log"
      exit 77
    fi
    sleep 0.1
  done
}

# window_rect TITLE: "X Y W H" of the window titled TITLE, or nothing.
window_rect() {
  as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("name") == sys.argv[1] and node.get("type") in ("con", "floating_con"):
        r = node["rect"]
        print(r["x"], r["y"], r["width"], r["height"])
        sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        walk(child)
walk(json.load(sys.stdin))' "$1"
}

# wait_window TITLE: waits until a window TITLE is mapped; sets wx, wy (its client origin).
wait_window() {
  local title=$1 rect deadline=$((SECONDS + STEP_SECONDS))
  until rect=$(window_rect "$title") && [ -n "$rect" ]; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing \"$title\""
    [ "$SECONDS" -lt "$deadline" ] || fail "no window \"$title\" within $STEP_SECONDS s"
    sleep 0.2
  done
  read -r wx wy w h <<<"$rect"
  echo "window \"$title\" at $wx,$wy ${w}x$h"
}

wait_window_gone() {
  local deadline=$((SECONDS + STEP_SECONDS))
  while [ -n "$(window_rect "$1")" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "window \"$1\" still open after $STEP_SECONDS s"
    sleep 0.2
  done
}

# shot X Y W H FILE: that part of the main window (client pixels) into FILE.
shot() { as_user grim -g "$(($1 + wx)),$(($2 + wy)) $3x$4" - >"$5"; }

same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# settled X Y W H FILE: that part once two pictures of it in a row agree.
settled() {
  local deadline=$((SECONDS + STEP_SECONDS))
  shot "$@"
  while :; do
    sleep 0.2
    shot "${@:1:4}" "$5.next.png"
    same "$5" "$5.next.png" && { rm -f "$5.next.png"; return 0; }
    mv "$5.next.png" "$5"
    [ "$SECONDS" -lt "$deadline" ] || fail "part of the window at $1,$2 kept changing for $STEP_SECONDS s"
  done
}

# wait_change X Y W H BEFORE [SECONDS]: until that part differs from BEFORE; 1 after SECONDS.
wait_change() {
  local deadline=$((SECONDS + ${6:-$STEP_SECONDS}))
  while :; do
    shot "${@:1:4}" "$work/now.png"
    same "$5" "$work/now.png" || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# pointer COMMAND: one line to the virtual-pointer client, once it has been handled.
pointer() {
  local reply
  echo "$*" >&"${vp[1]}"
  read -r -t "$STEP_SECONDS" reply <&"${vp[0]}" || fail "the virtual pointer did not answer \"$*\""
  [ "$reply" = ok ] || fail "virtual pointer: $reply"
}
# point_at X Y: the pointer over client pixel X, Y, arriving with a move, as a hand's does (a
# surface entered learns where the pointer is, but a widget sees no move yet).
point_at() {
  pointer move $(($1 + wx - 1)) $(($2 + wy))
  pointer move $(($1 + wx)) $(($2 + wy))
}

# The folder button's face, told by one pixel of its top band: F3F3EE normal, FFF0CF under
# the pointer, CEE7FF focused (the skins' second ring).
folder_face() {
  shot 8 8 53 25 "$work/face.png"
  convert "$work/face.png" -format '%[hex:u.p{26,2}]' info: | cut -c1-6
}

start_sway
coproc vp { exec "${user_run[@]}" "$pointer_client" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT" 2>&1; }
pointer_pid=$vp_PID
pointer move 2 2
# A keyboard that stays: each wtype brings a virtual keyboard of its own and takes it away
# when done, and a seat that has just gained its keyboard loses the first keys to clients
# that are still binding it.
"${user_run[@]}" timeout $((STEP_SECONDS * 15)) wtype -s $((STEP_SECONDS * 15 * 1000)) &
keyboard_pid=$!

client_env=(QT_QPA_PLATFORM=wayland)
if [ "$mode" = xwayland ]; then
  command -v Xwayland >/dev/null 2>&1 || fail "Xwayland is missing (scripts/test installs xwayland)"
  # The compositor's X display, as its own children see it.
  as_user swaymsg exec "printenv DISPLAY > $work/home/display" >/dev/null
  deadline=$((SECONDS + STEP_SECONDS))
  until [ -s "$work/home/display" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the compositor gave no X display within $STEP_SECONDS s"
    sleep 0.1
  done
  client_env=(-u WAYLAND_DISPLAY "DISPLAY=$(cat "$work/home/display")" QT_QPA_PLATFORM=xcb)
fi
env "${client_env[@]}" "${user_run[@]}" timeout $((STEP_SECONDS * 12)) "$program" >"$work/program.log" 2>&1 &
program_pid=$!
wait_window Rizuroz
[ "$w" -eq 593 ] && [ "$h" -eq 569 ] || fail "client size ${w}x$h, expected 593x569"
settled 0 0 593 569 "$work/shown.png"

# Hover: the face comes with the pointer and goes when the pointer leaves the window from
# over the button (the poll alone would still read the last position inside).
normal=$(folder_face)
[ "$normal" = F3F3EE ] || [ "$normal" = CEE7FF ] || fail "the folder button shows face $normal at the start"
point_at 34 20
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(folder_face)" != "$normal" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the folder button showed no hover face within $STEP_SECONDS s"
  sleep 0.1
done
echo "hover face shown ($(folder_face))"
pointer move 2 2
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(folder_face)" = "$normal" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the hover face stayed after the pointer left the window ($(folder_face))"
  sleep 0.1
done
echo "hover face gone once the pointer left the window"

# The keyboard: Tab until the folder button has the focus, then Space opens the picker.
for tab in 1 2 3 4 5 6 7 8; do
  [ "$(folder_face)" != CEE7FF ] || break
  [ "$tab" -lt 8 ] || fail "eight Tab presses did not bring the focus to the folder button"
  as_user wtype -k Tab
  settled 0 0 593 569 "$work/tabbed.png"
done
echo "the folder button has the keyboard focus"
settled 256 40 329 329 "$work/chart-before.png"
as_user wtype -k space
main_x=$wx main_y=$wy
wait_window "Select a folder."
settled 0 0 200 100 "$work/picker.png"
as_user wtype -M ctrl a -m ctrl
as_user wtype "$work/sample"
as_user wtype -k Return
wait_window_gone "Select a folder."
wx=$main_x wy=$main_y

# The tree shows the folder, and the chart its root's breakdown.
settled 8 40 241 497 "$work/tree.png"
wait_change 256 40 329 329 "$work/chart-before.png" || fail "the chart drew no breakdown of the picked folder"
pointer move 2 2
settled 256 40 329 329 "$work/chart.png"
echo "breakdown drawn"

# A slice's tooltip: the pointer rests inside the larger slice (three quarters of the pie,
# from angle 0 clockwise), halfway out along the slice's middle, at 135 degrees.
tip_x=$((256 + 164 - 40)) tip_y=$((40 + 164 + 40))
shot 0 0 593 569 "$work/before-tip.png"
point_at "$tip_x" "$tip_y"
# The tooltip opens below the pointer; the part watched starts right of the pointer's image,
# which the compositor draws into the output.
convert "$work/before-tip.png" -crop "120x40+$((tip_x + 14))+$((tip_y + 10))" +repage "$work/tip-before.png"
wait_change "$((tip_x + 14))" "$((tip_y + 10))" 120 40 "$work/tip-before.png" ||
  fail "no tooltip showed beside the pointer resting on a slice within $STEP_SECONDS s"
settled 0 0 593 569 "$work/tip.png"
mkdir -p "$shots"
as_user grim - >"$shots/$mode.png"
echo "slice tooltip shown (screenshot: $shots/$mode.png)"

# pie_colour X Y: the colour of client pixel X, Y as "r,g,b".
pie_colour() {
  shot "$1" "$2" 1 1 "$work/pixel.png"
  convert "$work/pixel.png" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# resized W H WHAT: once the window is W x H, the chart lies where the layout puts it (a
# square of the design's share of the width or the height, whichever is less, 8 pixels from
# the right edge) and is drawn again at that size: its two slices (small, a quarter from
# angle 0 clockwise, then big) show halfway out and the big one nine tenths out, the
# background past the rim. Saves the output as SCREENSHOT_DIR/$mode-WHAT.png.
resized() {
  local want_w=$1 want_h=$2 what=$3 deadline=$((SECONDS + STEP_SECONDS)) side by_w by_h cx0 cy0 r big small
  until wait_window Rizuroz >/dev/null && [ "$w" -eq "$want_w" ] && [ "$h" -eq "$want_h" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the window is ${w}x$h, not ${want_w}x$want_h ($what)"
    sleep 0.2
  done
  by_w=$((((w - 23) * 329 + 285) / 570))
  by_h=$((((h - 72) * 329 + 248) / 497))
  side=$((by_w < by_h ? by_w : by_h))
  cx0=$((w - 8 - side + side / 2))
  cy0=$((40 + side / 2))
  r=$(awk -v h=$((side / 2)) 'BEGIN {v = h * 0.7; f = int(v); if (v - f > 0.5 || (v - f == 0.5 && f % 2)) f++; print f}')
  # The small slice at 45 degrees, the big one at 135 and at 180 near the rim.
  small="$((cx0 + r * 45 / 100)) $((cy0 + r * 45 / 100))"
  big="$((cx0 - r * 45 / 100)) $((cy0 + r * 45 / 100))"
  deadline=$((SECONDS + STEP_SECONDS))
  # shellcheck disable=SC2086 # the coordinates are meant to split
  until [ "$(pie_colour $big)" != "0,0,0" ] && [ "$(pie_colour $small)" != "0,0,0" ] &&
    [ "$(pie_colour $big)" != "$(pie_colour $small)" ] && [ "$(pie_colour $((cx0 - r * 9 / 10)) "$cy0")" = "$(pie_colour $big)" ] &&
    [ "$(pie_colour $((cx0 - r - (side / 2 - r) / 2)) "$cy0")" = "0,0,0" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      as_user grim - >"$shots/$mode-$what-failed.png"
      fail "the chart was not drawn again as a ${side}-pixel square ($what, ${w}x$h at $wx,$wy; $shots/$mode-$what-failed.png)"
    fi
    sleep 0.2
  done
  as_user grim - >"$shots/$mode-$what.png"
  echo "$what: window ${w}x$h, chart drawn again at ${side}x$side, pie radius $r (screenshot: $shots/$mode-$what.png)"
}

# Resized, then fullscreen (the whole output), through the compositor.
as_user swaymsg '[title="^Rizuroz$"]' resize set 900 700 >/dev/null
resized 900 700 resized
as_user swaymsg '[title="^Rizuroz$"]' fullscreen enable >/dev/null
resized "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT" fullscreen

# Exit, at its place 8 pixels from the right edge: the hover face first, as a hand arrives,
# then the click ends the program.
point_at $((w - 35)) 20
pointer click
deadline=$((SECONDS + STEP_SECONDS))
while kill -0 "$program_pid" 2>/dev/null; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs $STEP_SECONDS s after its Exit button was clicked"
  sleep 0.1
done
code=0
wait "$program_pid" || code=$?
program_pid=""
[ "$code" -eq 0 ] || fail "the program ended with code $code after Exit"
# Nothing on the standard error: centring and activation, which Wayland leaves to the
# compositor, are given up quietly.
[ ! -s "$work/program.log" ] || fail "the program wrote to its output ($mode)"
echo "$mode: window, hover, keyboard, picker, breakdown, tooltip and Exit as expected"
