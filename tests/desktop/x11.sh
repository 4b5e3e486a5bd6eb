# shellcheck shell=bash
# Sourced by the desktop tests: a private Xvfb display, the program started on it, its
# window found by title, checked, driven with the pointer and ended with its Exit button.
# There is no window manager: what a user's window manager would enforce is checked in
# the hints the window gives it. Every process started here ends with the test (EXIT trap),
# and each runs under `timeout` so that none outlives a test that was killed.

set -euo pipefail
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

readonly CLIENT_WIDTH=593
readonly CLIENT_HEIGHT=569
# The longest wait for one step: the display, the window, the end of the program.
readonly STEP_SECONDS=${RIZUROZ_STEP_SECONDS:-20}
# How long the program may take to end after its Exit button is clicked.
readonly EXIT_SECONDS=5

work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-desktop.XXXXXX")
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
xvfb_pid=""
program_pid=""
window=""

cleanup() {
  local status=$?
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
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

# Starts Xvfb on a display it picks itself (-displayfd), so parallel tests never collide;
# the screen holds the window at scale factor 2. Without -noreset the server resets when
# its last client leaves, and a program connecting just then is refused.
start_xvfb() {
  require_tools Xvfb xdotool xwininfo xprop
  timeout 240 Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local deadline=$((SECONDS + STEP_SECONDS))
  until grep -q '^[0-9]' "$work/display" 2>/dev/null; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "Xvfb gave no display within $STEP_SECONDS s"
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  park_pointer
}

# The pointer starts in the middle of the screen, over the window; hover would change faces.
park_pointer() {
  xdotool mousemove --sync 0 0
}

# start_program COMMAND...: starts it in the background, output to $work/program.log.
start_program() {
  window=""
  timeout 120 "$@" >"$work/program.log" 2>&1 &
  program_pid=$!
}

# Sets $window to the one visible window titled NAME (default "Rizuroz").
find_window() {
  local name=${1:-Rizuroz} ids deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    ids=$(xdotool search --onlyvisible --name "^${name//./\\.}\$" 2>/dev/null || true)
    if [ -n "$ids" ] && [ "$(wc -l <<<"$ids")" -eq 1 ]; then
      window=$ids
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before showing a window \"$name\""
    [ "$SECONDS" -lt "$deadline" ] || fail "no single visible window \"$name\" within $STEP_SECONDS s (found: ${ids:-none})"
    sleep 0.2
  done
}

# Waits until no visible window is titled NAME.
wait_window_gone() {
  local name=$1 deadline=$((SECONDS + STEP_SECONDS))
  while xdotool search --onlyvisible --name "^${name//./\\.}\$" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "window \"$name\" still open after $STEP_SECONDS s"
    sleep 0.2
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

# check_not_maximisable SCALE: the size hints pin the size (minimum = maximum = client
# size), and the Motif hints, where given, offer neither a maximise function nor button.
check_not_maximisable() {
  local scale=$1 hints min max expected motif
  expected="$((CLIENT_WIDTH * scale))x$((CLIENT_HEIGHT * scale))"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  min=$(sed -n 's/.*program specified minimum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
  max=$(sed -n 's/.*program specified maximum size: \([0-9]*\) by \([0-9]*\).*/\1x\2/p' <<<"$hints")
  if [ "$min" != "$expected" ] || [ "$max" != "$expected" ]; then
    fail "size hints allow resizing (minimum '${min}', maximum '${max}', expected $expected): $hints"
  fi
  motif=$(xprop -id "$window" -notype _MOTIF_WM_HINTS)
  if [[ $motif =~ =\ *(0x[0-9a-f]+),\ *(0x[0-9a-f]+),\ *(0x[0-9a-f]+) ]]; then
    local flags=${BASH_REMATCH[1]} functions=${BASH_REMATCH[2]} decorations=${BASH_REMATCH[3]}
    if (((flags & 0x1) != 0)) && motif_offers "$functions" 0x10; then
      fail "Motif hints offer the maximise function: $motif"
    fi
    if (((flags & 0x2) != 0)) && motif_offers "$decorations" 0x40; then
      fail "Motif hints offer a maximise button: $motif"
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

# click_at X Y SCALE: a left click at logical client coordinates. The buttons poll the
# pointer every 100 ms and act on press then release, so the pointer rests there first.
click_at() {
  local x=$1 y=$2 scale=$3
  xdotool mousemove --sync --window "$window" $((x * scale)) $((y * scale))
  sleep 0.3
  xdotool click 1
}

# Clicks the Exit button (532, 8, 53 x 25) and expects the program to end with code 0.
click_exit_and_expect_success() {
  local scale=$1 code=0 deadline
  click_at 558 20 "$scale"
  deadline=$((SECONDS + EXIT_SECONDS))
  while kill -0 "$program_pid" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "the program still runs $EXIT_SECONDS s after its Exit button was clicked"
    sleep 0.1
  done
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with code $code after its Exit button was clicked"
}

# real_window_check PROGRAM: the whole check of a program as a user starts it.
real_window_check() {
  local program=$1
  [ -x "$program" ] || fail "no program at $program"
  start_program "$program"
  find_window Rizuroz
  check_client_size 1
  check_not_maximisable 1
  check_window_icon
  click_exit_and_expect_success 1
}
