# shellcheck shell=bash
# Sourced by the desktop tests: a private Xvfb display with a window manager (openbox), the
# program started on it, its window found by title, checked, driven with the pointer and
# ended with its Exit button. What a window manager enforces is checked in the hints the
# window gives it too. Every process started here ends with the test (EXIT trap), and each
# runs under `timeout` so that none outlives a test that was killed.

set -euo pipefail
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

readonly CLIENT_WIDTH=593
readonly CLIENT_HEIGHT=569
# The longest wait for one step (the display, a window, focus, the end of the program), in
# seconds. Every limit below scales with it; .ci/run raises it for the sanitizer build.
readonly STEP_SECONDS=${RIZUROZ_STEP_SECONDS:-20}
# How long the program may take to end after its Exit button is clicked.
readonly EXIT_SECONDS=$((STEP_SECONDS / 4 > 5 ? STEP_SECONDS / 4 : 5))
# How long a step waits before it is taken as lost and done once more.
readonly RETRY_SECONDS=$((STEP_SECONDS / 2))

work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-desktop.XXXXXX")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
xvfb_pid=""
wm_pid=""
program_pid=""
window=""

# Further files and folders the EXIT trap removes.
cleanup_paths=()

cleanup() {
  local status=$?
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  local pid
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work" "${cleanup_paths[@]}"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*" >&2
  if [ -s "$work/program.log" ]; then
    echo "--- program output:" >&2
    cat "$work/program.log" >&2
  fi
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/test installs it)"
  done
}

# start_xvfb [SCREEN]: starts Xvfb on a display of its own, the screen (WxHxD) by default
# large enough for the window at scale factor 2, and the window manager on it.
start_xvfb() {
  require_tools Xvfb xdotool xwininfo xprop import compare openbox
  # shellcheck source=scripts/xvfb.sh
  source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/xvfb.sh"
  rizuroz_start_xvfb "$work" "${1:-2560x1600x24}" "$STEP_SECONDS" timeout $((STEP_SECONDS * 12)) ||
    fail "no virtual screen"
  xvfb_pid=$rizuroz_xvfb_pid
  rizuroz_start_window_manager "$work" "$STEP_SECONDS" timeout $((STEP_SECONDS * 12)) || fail "no window manager"
  wm_pid=$rizuroz_wm_pid
  park_pointer
}

# The pointer starts in the middle of the screen, over the window; hover would change faces.
# (`mousemove --sync` to where the pointer already is would wait for a motion that never
# comes.)
park_pointer() {
  if ! xdotool getmouselocation 2>/dev/null | grep -q '^x:0 y:0 '; then
    xdotool mousemove --sync 0 0
  fi
}

# start_program COMMAND...: starts it in the background, output to $work/program.log.
start_program() {
  window=""
  timeout $((STEP_SECONDS * 6)) "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
}

# visible_windows NAME: the ids of the visible windows titled NAME, one a line.
visible_windows() {
  xdotool search --onlyvisible --name "^${1//./\\.}\$" 2>/dev/null || true
}

# Sets $window to the one visible window titled NAME (default "Rizuroz"), waiting up to
# SECONDS (default a step); with a SECONDS given, returns 1 instead of failing.
find_window() {
  local name=${1:-Rizuroz} limit=${2:-} ids deadline
  deadline=$((SECONDS + ${limit:-$STEP_SECONDS}))
  while :; do
    ids=$(visible_windows "$name")
    if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" -eq 1 ]; then
      window=$ids
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing a window \"$name\""
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ -z "$limit" ] || return 1
      fail "no single visible window \"$name\" within $STEP_SECONDS s (found: ${ids:-none})"
    fi
    sleep 0.2
  done
}

# Waits until no visible window is titled NAME, up to SECONDS (default a step); with a
# SECONDS given, returns 1 instead of failing.
wait_window_gone() {
  local name=$1 limit=${2:-} deadline
  deadline=$((SECONDS + ${limit:-$STEP_SECONDS}))
  while [ -n "$(visible_windows "$name")" ]; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      [ -z "$limit" ] || return 1
      fail "window \"$name\" still open after $STEP_SECONDS s"
    fi
    sleep 0.2
  done
}

# wait_focus WINDOW: waits until WINDOW has the keyboard focus. With no window manager to
# give it, the focus is asked for if it has not come by itself within a second.
wait_focus() {
  local target=$1 asked=false started=$SECONDS deadline=$((SECONDS + STEP_SECONDS))
  until [ "$(xdotool getwindowfocus 2>/dev/null || true)" = "$target" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "window $target did not take the keyboard focus within $STEP_SECONDS s"
    if ! $asked && [ $((SECONDS - started)) -ge 1 ]; then
      xdotool windowfocus --sync "$target" 2>/dev/null || true
      asked=true
    fi
    sleep 0.1
  done
}

# check_client_size SCALE: the window's client area is 593 x 569 logical pixels.
check_client_size() {
  local scale=$1 info width height
  info=$(xwininfo -id "$window")
  width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
  if [ "$width" -ne $((CLIENT_WIDTH * scale)) ] || [ "$height" -ne $((CLIENT_HEIGHT * scale)) ]; then
    fail "client size ${width}x${height}, expected $((CLIENT_WIDTH * scale))x$((CLIENT_HEIGHT * scale))"
  fi
}

# check_resizable SCALE: the size hints let the window grow without bound and shrink to
# its minimum (297 x 285 logical pixels), and the Motif hints, where given, offer the
# maximise function and button.
check_resizable() {
  local scale=$1 hints min max expected motif
  expected="$((297 * scale))x$((285 * scale))"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  min=$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
  max=$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
  [ "$min" = "$expected" ] || fail "minimum size '${min}', expected $expected: $hints"
  if [ -n "$max" ] && { [ "${max%x*}" -lt 16000 ] || [ "${max#*x}" -lt 16000 ]; }; then
    fail "the size hints bound the window's size to $max: $hints"
  fi
  motif=$(xprop -id "$window" -notype _MOTIF_WM_HINTS)
  if [[ $motif =~ =\ *(0x[0-9a-f]+),\ *(0x[0-9a-f]+),\ *(0x[0-9a-f]+) ]]; then
    local flags=${BASH_REMATCH[1]} functions=${BASH_REMATCH[2]} decorations=${BASH_REMATCH[3]}
    if (((flags & 0x1) != 0)) && ! motif_offers "$functions" 0x10; then
      fail "Motif hints offer no maximise function: $motif"
    fi
    if (((flags & 0x2) != 0)) && ! motif_offers "$decorations" 0x40; then
      fail "Motif hints offer no maximise button: $motif"
    fi
  fi
}

# motif_offers FIELD BIT: whether a Motif functions or decorations field offers BIT;
# its bit 0x1 means "all but those listed".
motif_offers() {
  local field=$(($1)) bit=$(($2))
  if (((field & 0x1) != 0)); then
    (((field & bit) == 0))
  else
    (((field & bit) != 0))
  fi
}

# The window carries the program's icon (the 256-pixel rendering).
check_window_icon() {
  local icon
  icon=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0,$1\n' _NET_WM_ICON)
  [ "$icon" = "_NET_WM_ICON=256,256" ] || fail "window icon: $icon"
}

# region_shot X Y W H SCALE FILE: that part of the window (logical pixels) into FILE.
region_shot() {
  local x=$1 y=$2 w=$3 h=$4 scale=$5 file=$6
  import -window "$window" -crop "$((w * scale))x$((h * scale))+$((x * scale))+$((y * scale))" +repage "$file"
}

# settled_region X Y W H SCALE FILE: that part of the window once two pictures of it in a
# row agree (a face left by the pointer changes within the button's poll).
settled_region() {
  local deadline=$((SECONDS + STEP_SECONDS))
  region_shot "$@"
  while :; do
    sleep 0.2
    region_shot "${@:1:5}" "$6.next.png"
    if [ "$(compare -metric AE "$6" "$6.next.png" null: 2>&1 || true)" = 0 ]; then
      rm -f "$6.next.png"
      return 0
    fi
    mv "$6.next.png" "$6"
    [ "$SECONDS" -lt "$deadline" ] || fail "part of the window at $1,$2 kept changing for $STEP_SECONDS s"
  done
}

# click_at X Y SCALE: a left click at logical client coordinates.
click_at() {
  local x=$1 y=$2 scale=$3
  xdotool mousemove --sync --window "$window" $((x * scale)) $((y * scale))
  xdotool click 1
}

# click_button X Y W H SCALE: a left click in the middle of the Command button at that
# place. The button polls the pointer every 100 ms and acts on a press while highlighted,
# so the click waits until the face shows the pointer over it (the face changes).
click_button() {
  local x=$1 y=$2 w=$3 h=$4 scale=$5 deadline
  park_pointer
  settled_region "$x" "$y" "$w" "$h" "$scale" "$work/face-before.png"
  xdotool mousemove --sync --window "$window" $(((x + w / 2) * scale)) $(((y + h / 2) * scale))
  deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    region_shot "$x" "$y" "$w" "$h" "$scale" "$work/face-now.png"
    [ "$(compare -metric AE "$work/face-before.png" "$work/face-now.png" null: 2>&1 || true)" = 0 ] || break
    [ "$SECONDS" -lt "$deadline" ] || fail "the button at $x,$y did not show the pointer over it within $STEP_SECONDS s"
    sleep 0.1
  done
  xdotool click 1
}

# The folder button (8, 8, 53 x 25) and the exit button (532, 8, 53 x 25).
click_folder_button() { click_button 8 8 53 25 "$1"; }
click_exit_button() { click_button 532 8 53 25 "$1"; }

# Clicks the Exit button and expects the program to end with code 0; a click that did not
# take is given once more.
click_exit_and_expect_success() {
  local scale=$1 code=0 deadline tries=0
  while :; do
    click_exit_button "$scale"
    tries=$((tries + 1))
    deadline=$((SECONDS + EXIT_SECONDS))
    while kill -0 "$program_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
      sleep 0.1
    done
    kill -0 "$program_pid" 2>/dev/null || break
    [ "$tries" -lt 2 ] || fail "the program still runs $EXIT_SECONDS s after each of two clicks on its Exit button"
    echo "the Exit click did not take; clicking once more"
  done
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with code $code after its Exit button was clicked"
}

# How long xdotool waits between the keys of a typed path, in milliseconds.
readonly TYPE_DELAY_MS=${RIZUROZ_TYPE_DELAY_MS:-60}

# type_into_picker PICKER PATH: the whole path typed at once into the picker's file-name
# field, which has the keyboard focus when the picker has it, replacing what the field held;
# then Return.
type_into_picker() {
  local picker=$1 path=$2
  wait_focus "$picker"
  xdotool key ctrl+a
  xdotool type --delay "$TYPE_DELAY_MS" "$path"
  xdotool key Return
}

# open_picker SCALE: the folder button clicked until the picker "Select a folder." shows;
# sets $picker and leaves $window on the main window.
open_picker() {
  local scale=$1 main=$window
  click_folder_button "$scale"
  if ! find_window "Select a folder." "$RETRY_SECONDS"; then
    echo "the folder click opened no picker; clicking once more"
    window=$main
    click_folder_button "$scale"
    find_window "Select a folder."
  fi
  picker=$window
  window=$main
}

# pick_folder PATH SCALE [started]: the folder button, once its face shows the pointer over
# it, then the picker "Select a folder." with PATH typed at once and confirmed. Returns once
# the tree shows the folder and holds still, or with "started" as soon as the picker is gone.
pick_folder() {
  local path=$1 scale=$2 until=${3:-shown} main=$window picker
  region_shot 8 40 241 497 "$scale" "$work/tree-before.png"
  open_picker "$scale"
  type_into_picker "$picker" "$path"
  # A path the picker does not take leaves it open with its message.
  wait_window_gone "Select a folder." || fail "the picker did not take $path"
  window=$main
  park_pointer
  [ "$until" = shown ] || return 0
  # The scan has ended once the tree shows the folder and holds still (while the picker
  # closes, its leftovers change the picture too); the window then has the focus back.
  local deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    settled_region 8 40 241 497 "$scale" "$work/tree-now.png"
    [ "$(compare -metric AE "$work/tree-before.png" "$work/tree-now.png" null: 2>&1 || true)" = 0 ] || break
    [ "$SECONDS" -lt "$deadline" ] || fail "the tree did not show the picked folder within $STEP_SECONDS s"
  done
  wait_focus "$main"
}

# How many pixels a text field's caret covers at the most (2 pixels wide, the field's
# height, at scale 2).
readonly CARET_PIXELS=160

# settled_screenshot FILE: screenshots of the window until two in a row agree but for a caret, so that
# painting has settled.
settled_screenshot() {
  local file=$1 deadline=$((SECONDS + STEP_SECONDS)) changed
  import -window "$window" "$file"
  while :; do
    sleep 0.3
    import -window "$window" "$file.next.png"
    changed=$(compare -metric AE "$file" "$file.next.png" null: 2>&1 || true)
    # A text field's blinking caret is all that may differ: a slow machine seldom takes two
    # screenshots within one phase of its blink.
    if [[ $changed =~ ^[0-9]+$ ]] && [ "$changed" -le "$CARET_PIXELS" ]; then
      rm -f "$file.next.png"
      return 0
    fi
    mv "$file.next.png" "$file"
    [ "$SECONDS" -lt "$deadline" ] || fail "the window kept changing for $STEP_SECONDS s; last screenshot in $file"
  done
}

# wait_region_changes X Y W H SCALE BEFORE [SECONDS]: waits until that part of the window
# differs from the picture BEFORE (made with region_shot); returns 1 after SECONDS
# (default RETRY_SECONDS).
wait_region_changes() {
  local x=$1 y=$2 w=$3 h=$4 scale=$5 before=$6 deadline=$((SECONDS + ${7:-$RETRY_SECONDS}))
  while :; do
    region_shot "$x" "$y" "$w" "$h" "$scale" "$work/region-now.png"
    [ "$(compare -metric AE "$before" "$work/region-now.png" null: 2>&1 || true)" = 0 ] || return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# click_until_region_changes X Y RX RY RW RH SCALE WHAT: a click at X, Y until the region
# RX, RY, RW x RH shows the change; a click that did not take is given once more.
click_until_region_changes() {
  local x=$1 y=$2 rx=$3 ry=$4 rw=$5 rh=$6 scale=$7 what=$8 try
  settled_region "$rx" "$ry" "$rw" "$rh" "$scale" "$work/region-before.png"
  for try in 1 2; do
    click_at "$x" "$y" "$scale"
    park_pointer
    if wait_region_changes "$rx" "$ry" "$rw" "$rh" "$scale" "$work/region-before.png"; then
      return 0
    fi
    [ "$try" -eq 2 ] || echo "the click for $what did not take; clicking once more"
  done
  fail "two clicks at $x,$y did not give $what within $STEP_SECONDS s"
}

# click_root_node SCALE: a click on the tree's first row, the chosen folder, until the
# chart (picGraph, 256, 40, 329 x 329) shows its breakdown.
click_root_node() {
  click_until_region_changes 40 48 256 40 329 329 "$1" "the root's breakdown"
}

# expand_root_node SCALE: a click on the first row's expander until the tree (8, 40,
# 241 x 497) shows the root's subfolders.
expand_root_node() {
  click_until_region_changes 14 48 8 40 241 497 "$1" "the root's subfolders"
}

# real_window_check PROGRAM: the whole check of a program as a user starts it.
real_window_check() {
  local program=$1
  [ -x "$program" ] || fail "no program at $program"
  start_program "$program"
  find_window Rizuroz
  check_client_size 1
  check_resizable 1
  check_window_icon
  click_exit_and_expect_success 1
}

# colour_at X Y: the colour of a client pixel of the window as "r,g,b".
colour_at() {
  import -window "$window" "$work/shot.png"
  convert "$work/shot.png" -crop "1x1+$1+$2" -depth 8 -format '%[fx:int(255*r+.5)],%[fx:int(255*g+.5)],%[fx:int(255*b+.5)]' info:
}

# The pie on picGraph (256, 40, 329 x 329): centre (420, 204), half-axes about 115; two
# points halfway out, at 30 and 90 degrees clockwise from 3 o'clock, tell which breakdown
# it shows.
readonly AT30="469 232"
readonly AT90="420 261"
readonly YELLOW="255,255,0" BLUE="0,0,255" RED="255,0,0"

# wait_chart WHAT C30 C90: waits until the points at 30 and 90 degrees show those colours.
wait_chart() {
  local what=$1 want30=$2 want90=$3 got30 got90 deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    # shellcheck disable=SC2086 # the coordinates are meant to split
    got30=$(colour_at $AT30)
    # shellcheck disable=SC2086
    got90=$(colour_at $AT90)
    [ "$got30" = "$want30" ] && [ "$got90" = "$want90" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "the chart does not show $what: $got30 at 30 degrees, $got90 at 90 (expected $want30, $want90)"
    sleep 0.2
  done
}

# find_message_box: sets $box to the program's message box, the visible window titled
# "Rizuroz" (as the main window $window is) other than the main window.
find_message_box() {
  local id deadline=$((SECONDS + STEP_SECONDS))
  box=""
  while :; do
    for id in $(visible_windows Rizuroz); do
      if [ "$id" != "$window" ]; then
        box=$id
        return 0
      fi
    done
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing a message box"
    [ "$SECONDS" -lt "$deadline" ] || fail "no message box within $STEP_SECONDS s"
    sleep 0.2
  done
}

# wait_clipboard EXPECTED [TARGET]: waits until the clipboard's plain text (or its form
# TARGET, a MIME type) is EXPECTED; fails with what it holds.
wait_clipboard() {
  local expected=$1 target=${2:-UTF8_STRING} got="" deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    # The program answers the request: a bounded wait, so that a busy program is asked again.
    got=$(timeout 5 xclip -o -selection clipboard -t "$target" 2>/dev/null && echo .) || got=""
    got=${got%.}
    [ "$got" != "$expected" ] || return 0
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "the clipboard's $target holds $(printf %q "$got"), expected $(printf %q "$expected")"
    sleep 0.2
  done
}

# start_accessibility_bus: the desktop's accessibility bus (AT-SPI) on the session bus,
# with the program's accessibility on, so that message_box_text can read the box.
start_accessibility_bus() {
  local launcher=/usr/libexec/at-spi-bus-launcher
  [ -x "$launcher" ] || fail "at-spi-bus-launcher is missing (scripts/test installs at-spi2-core)"
  /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/test installs python3-pyatspi)"
  timeout $((STEP_SECONDS * 6)) "$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
  accessibility_pid=$!
  trap 'status=$?; kill "$accessibility_pid" 2>/dev/null || true; (exit $status); cleanup' EXIT
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# message_box_text: the texts of the program's message box (its message, then its
# buttons), one a line, as a screen reader reads them; into $box_text.
message_box_text() {
  box_text=$(RIZUROZ_STEP_SECONDS=$STEP_SECONDS timeout $((STEP_SECONDS * 2)) \
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/message_box_text.py") || fail "the message box could not be read"
}

# close_message_box: Enter on the focused box presses its OK button; waits until it is gone
# and the main window has the focus again.
close_message_box() {
  local deadline=$((SECONDS + STEP_SECONDS))
  wait_focus "$box"
  xdotool key Return
  while visible_windows Rizuroz | grep -qx "$box"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the message box is still open $STEP_SECONDS s after Enter"
    sleep 0.2
  done
  wait_focus "$window"
}

# program_windows: how many visible windows the program has (a popup menu is one).
program_windows() {
  { xdotool search --onlyvisible --class '^rizuroz$' 2>/dev/null || true; } | wc -l
}

# folder_menu_item N: with the tree's current node selected and the tree focused, the menu
# key opens the folder menu; once it shows, Down N times and Enter choose its N-th item.
folder_menu_item() {
  local n=$1 before deadline=$((SECONDS + STEP_SECONDS)) keys=()
  before=$(program_windows)
  xdotool key Menu
  until [ "$(program_windows)" -gt "$before" ]; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the menu key opened no menu within $STEP_SECONDS s"
    sleep 0.1
  done
  for ((; n > 0; n--)); do keys+=(Down); done
  xdotool key --delay 40 "${keys[@]}" Return
}

# The fixture of the browse tests, a folder ROOT whose pie the tests read by its colours.
# Sorted smallest first, the root's slices are gamma (0.16, yellow, 0 to 57 degrees), beta
# (0.32, blue, to 171) and alpha (0.53, red). alpha and gamma hold only files: one red
# ellipse. beta splits into b2 (1/3, yellow, 0 to 120 degrees) and b1 (red).
make_pie_fixture() {
  local root=$1
  mkdir -p "$root"/{alpha,beta/b1,beta/b2,gamma}
  truncate -s 5M "$root/alpha/a.bin"
  truncate -s 2M "$root/beta/b1/b.bin"
  truncate -s 1M "$root/beta/b2/b.bin"
  truncate -s 1500K "$root/gamma/g.bin"
}

# The pointer rests on the window's background, right of the chart, so that no hover
# tooltip covers the pie; the keys go to the window that has the input focus.
rest_pointer() {
  xdotool mousemove --sync --window "$window" 590 300
}

keys() {
  xdotool windowfocus --sync "$window"
  xdotool key --delay 40 "$@"
}
