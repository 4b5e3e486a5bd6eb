#!/usr/bin/env bash
# The Exit click after the pointer went out of the window and came back, on X (Xvfb with
# openbox): the pointer onto Exit as a hand brings it (its face shows the pointer over it),
# then in one run of xdotool out of the window (onto its title bar, or onto the desktop beside
# it, try by try) and back onto Exit, and the click at once. The program must end with code 0,
# every try.
# Usage: exit_motion_x11.sh PROGRAM [TRIES]
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
# shellcheck source=tests/desktop/exit_try.sh
source "$(dirname "$0")/exit_try.sh"
[ $# -ge 1 ] && [ $# -le 2 ] || fail "usage: exit_motion_x11.sh PROGRAM [TRIES]"
program=$1 tries=${2:-6}
[ -x "$program" ] || fail "no program at $program"

# Exit's middle, in client pixels (532, 8, 53 x 25).
readonly EXIT_X=558 EXIT_Y=20

start_xvfb
ended=0
for try in $(seq 1 "$tries"); do
  park_pointer
  start_program "$program"
  find_window Rizuroz
  wait_focus "$window"
  settled_region 532 8 53 25 1 "$work/exit-before.png"
  xdotool mousemove --sync --window "$window" "$EXIT_X" "$EXIT_Y"
  wait_region_changes 532 8 53 25 1 "$work/exit-before.png" || fail "Exit showed no pointer over it (try $try)"
  # The client's place on the screen (xdotool's own geometry counts the frame in).
  X=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
  Y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
  if [ $((try % 2)) -eq 1 ]; then
    away="$((X + EXIT_X)) $((Y - 8))"  # the title bar above Exit
    where="onto the title bar"
  else
    away="$((X + CLIENT_WIDTH + 30)) $((Y + EXIT_Y))"  # the desktop right of the window
    where="onto the desktop"
  fi
  # shellcheck disable=SC2086 # the coordinates are meant to split
  xdotool mousemove $away mousemove $((X + EXIT_X)) $((Y + EXIT_Y)) click 1
  await_exit_try "$try" "$where" "$EXIT_SECONDS"
  wait_window_gone Rizuroz
done
echo "X11: the Exit click after out of the window and back ended the program in $ended of $tries tries"
[ "$ended" -eq "$tries" ] || fail "the Exit click was lost in $((tries - ended)) of $tries tries"
