#!/usr/bin/env bash
# No key typed into the picker is lost, however soon after it opened and however it was
# opened: with the program on one core (taskset -c 0), the picker is opened by a click on
# "ﾌｫﾙﾀﾞ", by Space and by Enter on it (the start focus), and in the same xdotool call, so
# that no time passes, the whole path of a folder is typed and Return pressed. The folder
# picked is read from the chart's colours; a key lost leaves the picker open with its
# message that the folder does not exist.
# Usage: picker_keys.sh PROGRAM [ROUNDS]
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -ge 1 ] && [ $# -le 2 ] || fail "usage: picker_keys.sh PROGRAM [ROUNDS]"
program=$1 rounds=${2:-2}
[ -x "$program" ] || fail "no program at $program"
require_tools import convert taskset

fixture="$work/fixture/root"
make_pie_fixture "$fixture"
# beta: b2 is a third (yellow, 0 to 120 degrees), b1 the rest (red).
target="$fixture/beta"
# A key every 12 ms, xdotool's own pace.
readonly DELAY_MS=12

start_xvfb

# pick_at_once WAY: a fresh program, the picker opened WAY (click, space, enter) and the
# path typed at once; fails when the folder picked is not beta.
pick_at_once() {
  local way=$1 main
  start_program env -C "$fixture" taskset -c 0 "$program"
  find_window Rizuroz
  main=$window
  wait_focus "$main"
  case $way in
    click)
      # The click waits until the face shows the pointer over the button, as click_button.
      park_pointer
      settled_region 8 8 53 25 1 "$work/face-before.png"
      xdotool mousemove --sync --window "$window" 34 20
      local deadline=$((SECONDS + STEP_SECONDS))
      while :; do
        region_shot 8 8 53 25 1 "$work/face-now.png"
        [ "$(compare -metric AE "$work/face-before.png" "$work/face-now.png" null: 2>&1 || true)" = 0 ] || break
        [ "$SECONDS" -lt "$deadline" ] || fail "the folder button did not show the pointer over it"
        sleep 0.1
      done
      xdotool click 1 type --delay "$DELAY_MS" "$target"
      ;;
    space) xdotool key space type --delay "$DELAY_MS" "$target" ;;
    enter) xdotool key Return type --delay "$DELAY_MS" "$target" ;;
  esac
  # (type takes every word after it as text: Return is a call of its own.)
  xdotool key Return
  # The picker, once it showed, is gone again when it took the path.
  local deadline=$((SECONDS + STEP_SECONDS))
  while :; do
    window=$main
    if [ -z "$(visible_windows "Select a folder.")" ] && [ "$(program_windows)" -eq 1 ]; then
      break
    fi
    [ "$SECONDS" -lt "$deadline" ] ||
      fail "opened by $way, the picker did not take the path typed at once: a key was lost"
    sleep 0.2
  done
  park_pointer
  wait_chart "beta, picked through the picker opened by $way" "$YELLOW" "$YELLOW"
  click_exit_and_expect_success 1
}

for ((round = 1; round <= rounds; round++)); do
  for way in click space enter; do
    pick_at_once "$way"
    echo "round $round: opened by $way, the path typed at once is picked"
  done
done
