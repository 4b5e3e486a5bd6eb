#!/usr/bin/env bash
# The real window on a private display with a window manager, the program on one core
# (taskset -c 0), driven as a user would:
# - at start-up Space opens the picker (the folder button has the keyboard focus);
# - a second press on the folder button after Escape in the picker, the pointer not moved,
#   opens the picker again;
# - a path that is no folder keeps the picker open with a message;
# - a whole path typed into the picker at once (a key every 60 ms) and Return: the picked
#   folder is scanned, never the picker's start folder (30,000 entries) nor a folder on the
#   way to it, and its root's breakdown shows
#   without a click; a second pick replaces it with the new root's;
# - a completed pick leaves the keyboard in the tree, on the new root: Right, Down and
#   typing the start of a name move through it with no Tab nor click, and the breakdown
#   follows; a cancelled pick leaves the focus on the folder button;
# - Enter and a double-click on a folder's row of the list go into the folder, Backspace
#   and Alt+Left back to its parent; the list and the chart show the keyboard focus;
# - the tree scrolls sideways once a folder deep down is open.
# What the chart shows is read from the colours of two points of the pie.
# Usage: pick_and_browse.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: pick_and_browse.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools import convert truncate taskset

fixture="$work/fixture/root"
make_pie_fixture "$fixture"

# The y of the list's selected row (the list: 256, 376, 329 x 161), found by its highlight.
selected_row_y() {
  import -window "$window" "$work/shot.png"
  local y colour
  for ((y = 380; y < 535; y += 2)); do
    colour=$(convert "$work/shot.png" -crop "1x1+300+$y" -depth 8 -format '%[fx:int(255*b+.5)-int(255*r+.5)]' info:)
    # The highlight is blue; the rows and the header are white or grey.
    if [ "$colour" -gt 60 ]; then
      echo "$y"
      return 0
    fi
  done
  return 1
}

# The picker starts in the folder the program was started from: started in a folder of
# 30,000 entries, the picker is kept busy loading it while the path is typed, as a busy
# machine does.
# (Typed in a burst, the path left Qt's own dialog with a folder on the way to it selected,
# which it answered with.)
start_folder="$work/start"
mkdir -p "$start_folder"
(cd "$start_folder" && seq -f 'entry-%g' 30000 | xargs touch)
cp "$program" "$start_folder/rizuroz"

start_xvfb
start_program env -C "$start_folder" taskset -c 0 "$start_folder/rizuroz"
find_window Rizuroz
main=$window

# The window starts with the folder button focused: Space opens the picker. The whole path
# of beta at once into this first picker, still loading its start folder, then Return:
# beta's breakdown shows without a click.
wait_focus "$main"
xdotool key space
find_window "Select a folder." || fail "Space at start-up opened no picker"
picker=$window
window=$main
echo "the folder button has the keyboard focus at start-up"
type_into_picker "$picker" "$fixture/beta"
wait_window_gone "Select a folder." || fail "the picker did not take $fixture/beta"
rest_pointer
wait_chart "beta, picked with its whole path typed at once" "$YELLOW" "$YELLOW"
echo "the typed folder is picked on one core, and its breakdown shows"

# Escape in the picker leaves the focus where the press put it, on the folder button: Space
# opens the picker again. Escape once more, then a press without moving the pointer opens it
# again.
open_picker 1
wait_focus "$picker"
xdotool key Escape
wait_window_gone "Select a folder."
wait_focus "$main"
keys space
find_window "Select a folder." || fail "Space after a cancelled pick opened no picker (the focus left the folder button)"
picker=$window
window=$main
echo "a cancelled pick leaves the focus on the folder button"
wait_focus "$picker"
xdotool key Escape
wait_window_gone "Select a folder."
wait_focus "$main"
settled_region 8 8 53 25 1 "$work/face-after-escape.png"
xdotool click 1
find_window "Select a folder." || fail "a second press on the folder button, the pointer not moved, opened no picker"
picker=$window
window=$main
echo "the folder button opens the picker again without a move of the pointer"

# A second pick, first with a path that is no folder: the picker stays open with its message
# (a second window of the same title), which Return closes; then the root's breakdown
# replaces beta's.
type_into_picker "$picker" "$fixture/missing"
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(visible_windows "Select a folder." | wc -l)" -eq 2 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "no message for a path that is no folder"
  sleep 0.2
done
xdotool key Return
until [ "$(visible_windows "Select a folder." | wc -l)" -eq 1 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the picker's message did not close"
  sleep 0.2
done
echo "a path that is no folder keeps the picker open with a message"
type_into_picker "$picker" "$fixture"
wait_window_gone "Select a folder." || fail "the picker did not take $fixture"
rest_pointer
wait_chart "the root, picked second" "$YELLOW" "$BLUE"

# The keyboard is in the tree, on the new root, with no Tab nor click: Right opens it, Down
# goes to alpha (its files only), Down again to beta. Then type-ahead: "gam" and "be".
keys Right Down
wait_chart "alpha, Right and Down right after the pick" "$RED" "$RED"
keys Down
wait_chart "beta, Down from alpha" "$YELLOW" "$YELLOW"
echo "after the pick Right and Down move in the tree with no Tab"
keys g a m
wait_chart "gamma, typed in the tree" "$RED" "$RED"
# Keys within the keyboard input interval (0.4 s) make one name: the next one waits it out.
sleep 0.6
keys b e
wait_chart "beta, typed in the tree" "$YELLOW" "$YELLOW"
echo "typing a name in the tree moves to it"

# Backspace back to the root; in the list (gamma, beta, alpha) Enter on beta goes into it,
# Alt+Left back; a double-click on gamma's row goes into gamma.
keys BackSpace
wait_chart "the root, after Backspace" "$YELLOW" "$BLUE"
region_shot 256 380 4 150 1 "$work/list-edge.png"
click_at 420 530 1  # the list's empty part: the focus, no row
rest_pointer
wait_region_changes 256 380 4 150 1 "$work/list-edge.png" || fail "the list shows no focus mark"
keys Down Down Return
wait_chart "beta, after Enter on its row" "$YELLOW" "$YELLOW"
keys alt+Left
wait_chart "the root, after Alt+Left" "$YELLOW" "$BLUE"
keys Home
row_y=$(selected_row_y) || fail "no row of the list is selected after Home"
xdotool mousemove --sync --window "$window" 300 "$row_y"
xdotool click --repeat 2 --delay 80 1
rest_pointer
wait_chart "gamma, after a double-click on its row" "$RED" "$RED"
echo "the list's rows go into their folders and Backspace and Alt+Left go back"

# The chart shows the keyboard focus too: a click on its background (below the pie) gives it.
region_shot 256 40 329 3 1 "$work/chart-edge.png"
click_at 262 364 1
rest_pointer
wait_region_changes 256 40 329 3 1 "$work/chart-edge.png" || fail "the chart shows no focus mark"
echo "the chart and the list show the keyboard focus"

# A folder twelve levels down: opened with the keys, the tree gets a horizontal scroll bar
# along its bottom edge (8, 40, 241 x 497), so that the deepest name can be brought into view.
deep="$work/deep/top"
mkdir -p "$deep/$(printf 'level-with-a-long-name-%s/' a b c d e f g h i j k l)"
truncate -s 1M "$deep/$(printf 'level-with-a-long-name-%s/' a b c d e f g h i j k l)file.bin"
# Picked with the pointer: the keys go to the new tree without a click in it.
pick_folder "$deep" 1
region_shot 8 520 241 17 1 "$work/tree-bottom.png"
rest_pointer
for level in $(seq 1 12); do
  keys Right Right  # open the node, then down to its child
done
wait_region_changes 8 520 241 17 1 "$work/tree-bottom.png" ||
  fail "no horizontal scroll bar in the tree with a folder twelve levels down"
echo "the tree scrolls sideways to a deep folder"

click_exit_and_expect_success 1
echo "picker, first view, type-ahead and list keys hold in the real window"
