#!/usr/bin/env bash
# The window's size under openbox: at factors 1, 1.5 and 2 on screens of 1600 x 1000 and
# 1280 x 720 it opens at the design's 593 x 569 (times the factor) where that fits, and
# otherwise at the largest size of the same proportions that fits, its frame and title bar
# on the screen. Then, with the pie fixture picked, the 2x window on 1280 x 720, a window
# resized to 900 x 700 and a maximised one show the chart drawn again as a square of the
# size the layout gives it, the maximised list's columns fit its width (the small 2x list
# scrolls sideways), and Exit clicked at its new place ends the program.
# Screenshots stay in SHOTS_DIR: rizuroz-scale2-1280x720.png, rizuroz-resized.png,
# rizuroz-maximised.png.
# Usage: resize_window.sh PROGRAM SHOTS_DIR
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 2 ] || fail "usage: resize_window.sh PROGRAM SHOTS_DIR"
program=$1
shots=$2
require_tools wmctrl truncate convert
mkdir -p "$shots"
fixture="$work/fixture/root"
make_pie_fixture "$fixture"

stop_xvfb() {
  local pid
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  wm_pid=""
  xvfb_pid=""
  # The next display writes its number here; the old one must not be read as it.
  rm -f "$work/display"
}

# measure: the client area's size and place and the frame's extents, once two readings in a
# row agree (the window manager may still be placing the window); sets cw ch cx cy and
# fl fr ft fb, in device pixels.
measure() {
  local deadline=$((SECONDS + STEP_SECONDS)) last="" now info extents
  while :; do
    info=$(xwininfo -id "$window")
    extents=$(xprop -id "$window" -notype _NET_FRAME_EXTENTS 2>/dev/null || true)
    now="$(awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} /^ *Width:/ {w=$2}
      /^ *Height:/ {h=$2} END {print w, h, x, y}' <<<"$info") $(sed -n 's/.*= *//p' <<<"$extents" | tr -d ,)"
    [ "$now" != "$last" ] || break
    [ "$SECONDS" -lt "$deadline" ] || fail "the window's geometry kept changing: $now"
    last=$now
    sleep 0.3
  done
  read -r cw ch cx cy fl fr ft fb <<<"$now"
  [ -n "$fb" ] || fail "the window manager gave no frame extents: $extents"
}

# wait_client_size W H: waits until the client area is W x H device pixels (give or take one).
wait_client_size() {
  local want_w=$1 want_h=$2 deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    measure
    if [ $((cw - want_w)) -ge -1 ] && [ $((cw - want_w)) -le 1 ] && [ $((ch - want_h)) -ge -1 ] &&
      [ $((ch - want_h)) -le 1 ]; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || fail "client area ${cw}x$ch, expected ${want_w}x$want_h"
    sleep 0.2
  done
}

# Scaled VALUE SCALE: VALUE times SCALE (1, 1.5 or 2), to the nearest whole number.
scaled() { awk -v v="$1" -v s="$2" 'BEGIN {printf "%d", v * s + 0.5}'; }

# check_opening SCREEN_W SCREEN_H SCALE: the window as it opens there.
check_opening() {
  local sw=$1 sh=$2 scale=$3 dw dh
  start_program env QT_SCALE_FACTOR="$scale" "$program"
  find_window Rizuroz
  measure
  dw=$(scaled 593 "$scale")
  dh=$(scaled 569 "$scale")
  echo "screen ${sw}x$sh factor $scale: client ${cw}x$ch at $cx,$cy; frame from $((cx - fl)),$((cy - ft))" \
    "to $((cx + cw + fr)),$((cy + ch + fb)) (design ${dw}x$dh)"
  [ $((cx - fl)) -ge 0 ] && [ $((cy - ft)) -ge 0 ] || fail "the frame's top-left corner is off the screen"
  [ $((cx + cw + fr)) -le "$sw" ] && [ $((cy + ch + fb)) -le "$sh" ] ||
    fail "the frame's bottom-right corner is off the screen"
  if [ $((dw + fl + fr)) -le "$sw" ] && [ $((dh + ft + fb)) -le "$sh" ]; then
    [ $((cw - dw)) -ge -1 ] && [ $((cw - dw)) -le 1 ] && [ $((ch - dh)) -ge -1 ] && [ $((ch - dh)) -le 1 ] ||
      fail "the design's size fits, but the window is ${cw}x$ch, not ${dw}x$dh"
  else
    # The largest of the design's proportions: one side takes all the room the frame
    # leaves (within a pixel or two of rounding at the factor), the other follows 593:569.
    local room_w=$((sw - fl - fr)) room_h=$((sh - ft - fb)) slack
    slack=$(scaled 2 "$scale")
    [ $((room_w - cw)) -le "$slack" ] || [ $((room_h - ch)) -le "$slack" ] ||
      fail "the window (${cw}x$ch) takes neither the room's width ($room_w) nor its height ($room_h)"
    local off=$((cw * 569 - ch * 593))
    [ "${off#-}" -le $((593 * slack)) ] || fail "the window ${cw}x$ch lost the design's proportions 593:569"
  fi
  [ "${4:-}" = keep ] || close_and_expect_end
}

# close_and_expect_end: the window manager's close request (the close box), then the
# program's end with code 0.
close_and_expect_end() {
  local code=0 deadline=$((SECONDS + EXIT_SECONDS))
  wmctrl -i -c "$window"
  while kill -0 "$program_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs $EXIT_SECONDS s after its window was closed"
    sleep 0.1
  done
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with code $code after its window was closed"
}

# click_exit_and_expect_success_at SCALE LOGICAL_WIDTH: Exit at its place in a client area
# that wide (53 x 25 at 8 pixels from the right edge), then the program's end with code 0.
click_exit_and_expect_success_at() {
  local scale=$1 width=$2 code=0 deadline
  click_button $((width - 61)) 8 53 25 "$scale"
  deadline=$((SECONDS + EXIT_SECONDS))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs $EXIT_SECONDS s after its Exit button was clicked"
    sleep 0.1
  done
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with code $code after its Exit button was clicked"
}

# check_pie SCALE NAME: with the fixture's root shown (gamma yellow from 0 to 57 degrees, beta
# blue to 171), the chart lies where the layout puts it for the client area and is drawn as a
# circle filling 70 % of it: points at 30 and 90 degrees half and nine tenths out show the
# slices' colours, a point past the rim black. Saves the window as SHOTS_DIR/NAME.
check_pie() {
  local scale=$1 name=$2 lw lh content_w content_h side by_w by_h left cx0 cy0 r deadline
  lw=$((cw / scale))
  lh=$((ch / scale))
  content_w=$((lw - 23))
  content_h=$((lh - 72))
  by_w=$(((content_w * 329 + 285) / 570))
  by_h=$(((content_h * 329 + 248) / 497))
  side=$((by_w < by_h ? by_w : by_h))
  left=$((lw - 8 - side))
  # The renderer's centre and half-axis: the side halved, 70 % of it to the nearest pixel.
  cx0=$((left + side / 2))
  cy0=$((40 + side / 2))
  r=$(awk -v h=$((side / 2)) 'BEGIN {v = h * 0.7; f = int(v); if (v - f > 0.5 || (v - f == 0.5 && f % 2)) f++; print f}')
  echo "client ${lw}x$lh logical: chart $side x $side at $left,40, pie radius $r"
  local points=(
    "$(awk -v x=$cx0 -v y=$cy0 -v r="$r" 'BEGIN {a = 3.14159265 / 6; printf "%d %d", x + 0.5 * r * cos(a), y + 0.5 * r * sin(a)}') $YELLOW"
    "$cx0 $((cy0 + r / 2)) $BLUE"
    "$cx0 $((cy0 + r * 9 / 10)) $BLUE"
    "$cx0 $((cy0 + r + (side / 2 - r) / 2)) 0,0,0"
  )
  deadline=$((SECONDS + STEP_SECONDS))
  local point x y want got all
  while :; do
    import -window "$window" "$work/pie.png"
    all=true
    for point in "${points[@]}"; do
      read -r x y want <<<"$point"
      got=$(convert "$work/pie.png" -crop "1x1+$((x * scale))+$((y * scale))" -depth 8 \
        -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:)
      [ "$got" = "$want" ] || { all=false; break; }
    done
    $all && break
    [ "$SECONDS" -lt "$deadline" ] || fail "the chart at $x,$y shows $got, expected $want (client ${lw}x$lh)"
    sleep 0.2
  done
  settled_screenshot "$shots/$name"
  echo "chart drawn again at ${side}x$side; screenshot $shots/$name"
}

# check_columns SCALE WANT: whether the list's four columns fit its width ("fit": no
# horizontal scroll bar, the list's bottom inside plain white) or need one ("scroll": the
# design's one inch a column is wider than the list).
check_columns() {
  local scale=$1 want=$2 lw lh side by_w by_h x y got
  lw=$((cw / scale))
  lh=$((ch / scale))
  by_w=$((((lw - 23) * 329 + 285) / 570))
  by_h=$((((lh - 72) * 329 + 248) / 497))
  side=$((by_w < by_h ? by_w : by_h))
  x=$((lw - 8 - side / 2))
  y=$((lh - 40))
  import -window "$window" "$work/list.png"
  got=$(convert "$work/list.png" -crop "1x1+$((x * scale))+$((y * scale))" -depth 8 \
    -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:)
  if [ "$want" = fit ]; then
    [ "$got" = "255,255,255" ] || fail "the list's columns do not fit its width: $got at its bottom ($x,$y)"
  else
    [ "$got" != "255,255,255" ] || fail "the list shows no horizontal scroll bar at $x,$y"
  fi
  echo "list columns: $want (the list's bottom at $x,$y is $got)"
}

# 1. Where the window opens.
for screen in 1600x1000 1280x720; do
  start_xvfb "${screen}x24"
  for scale in 1 1.5 2; do
    check_opening "${screen%x*}" "${screen#*x}" "$scale"
  done
  stop_xvfb
done

# 2. The 2x window on 1280 x 720 with the fixture's breakdown.
start_xvfb 1280x720x24
check_opening 1280 720 2 keep
pick_folder "$fixture" 2
measure
check_pie 2 rizuroz-scale2-1280x720.png
check_columns 2 scroll
click_exit_and_expect_success_at 2 $((cw / 2))
stop_xvfb

# 3. Resized by the window manager, then maximised, at factor 1 on 1600 x 1000.
start_xvfb 1600x1000x24
start_program "$program"
find_window Rizuroz
check_resizable 1
pick_folder "$fixture" 1
xdotool windowsize "$window" 900 700
wait_client_size 900 700
check_pie 1 rizuroz-resized.png
# Smaller than the minimum: the window manager keeps the minimum.
xdotool windowsize "$window" 100 100
wait_client_size 297 285
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
deadline=$((SECONDS + STEP_SECONDS))
while measure && [ $((cw + fl + fr)) -lt 1600 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the window did not maximise: client ${cw}x$ch"
  sleep 0.2
done
echo "maximised: client ${cw}x$ch at $cx,$cy"
[ $((cy + ch + fb)) -le 1000 ] || fail "the maximised window reaches past the screen's bottom"
check_pie 1 rizuroz-maximised.png
check_columns 1 fit
click_exit_and_expect_success_at 1 "$cw"
echo "resize: the window opens within the screen, resizes, maximises and draws its chart again"
