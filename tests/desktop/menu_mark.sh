#!/usr/bin/env bash
# The node or row whose context menu is open is marked in the real window: the picked root,
# selected and broken down, is opened, a right-click on its first subfolder opens the folder
# menu, and while the menu is open that node's row shows the mark and the root stays
# selected with its chart; once Escape closes the menu, the row looks as before. Then the
# same for the second row of the breakdown list.
# Usage: menu_mark.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: menu_mark.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools truncate

make_pie_fixture "$work/fixture"
start_xvfb
start_program "$program"
find_window Rizuroz
pick_folder "$work/fixture" 1
expand_root_node 1
park_pointer
settled_region 8 40 241 497 1 "$work/tree-open.png"

# The selected root's row is the band around y = 48, right of its text, that is not the
# tree's background (the style may draw the selection as a gradient); the next row, its
# first subfolder, is as high and lies below it.
readonly PROBE_X=236
background=$(colour_at "$PROBE_X" 400)
selected=$(colour_at "$PROBE_X" 48)
[ "$selected" != "$background" ] || fail "the picked root does not look selected"
top=48
# The tree's frame is the line at y = 40; its rows start below it.
while [ "$top" -gt 41 ] && [ "$(colour_at "$PROBE_X" $((top - 1)))" != "$background" ]; do top=$((top - 1)); done
bottom=48
while [ "$bottom" -lt 120 ] && [ "$(colour_at "$PROBE_X" $((bottom + 1)))" != "$background" ]; do bottom=$((bottom + 1)); done
height=$((bottom - top + 1))
[ "$height" -ge 8 ] || fail "the selected root's row is $height pixels high"
row_top=$((bottom + 1))
row_bottom=$((bottom + height))
# Read above the pointer: the menu opens down and to the right of it.
probe_y=$((row_top + 2))
plain=$(colour_at "$PROBE_X" "$probe_y")
[ "$plain" = "$background" ] || fail "the first subfolder's row is not plain before the right-click ($plain)"
chart_before="$work/chart-before.png"
region_shot 256 40 329 329 1 "$chart_before"

before=$(program_windows)
xdotool mousemove --sync --window "$window" 120 $((row_bottom - 1))
xdotool click 3
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(program_windows)" -gt "$before" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the right-click opened no menu within $STEP_SECONDS s"
  sleep 0.1
done
deadline=$((SECONDS + STEP_SECONDS))
until marked=$(colour_at "$PROBE_X" "$probe_y") && [ "$marked" != "$plain" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the right-clicked row is not marked while its menu is open ($marked)"
  sleep 0.1
done
[ "$marked" != "$selected" ] || fail "the right-clicked node looks selected, not marked"
[ "$(colour_at "$PROBE_X" 48)" = "$selected" ] || fail "the root lost its selection to the right-click"
region_shot 256 40 329 329 1 "$work/chart-now.png"
[ "$(compare -metric AE "$chart_before" "$work/chart-now.png" null: 2>&1 || true)" = 0 ] ||
  fail "the chart changed on the right-click"
echo "row $row_top-$row_bottom: $plain, marked $marked while the menu is open (selection $selected)"

xdotool key Escape
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(program_windows)" -le "$before" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "Escape did not close the menu within $STEP_SECONDS s"
  sleep 0.1
done
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(colour_at "$PROBE_X" "$probe_y")" = "$plain" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the row kept its mark after the menu closed"
  sleep 0.1
done
[ "$(colour_at "$PROBE_X" 48)" = "$selected" ] || fail "the root lost its selection"

# The list (256, 376, 329 x 161): its rows start below the header, as high as the tree's;
# its three rows leave the area above the scroll bar empty.
readonly LIST_PROBE_X=530
list_background=$(colour_at "$LIST_PROBE_X" 480)
first_row=378
while [ "$first_row" -lt 420 ] && [ "$(colour_at "$LIST_PROBE_X" "$first_row")" != "$list_background" ]; do
  first_row=$((first_row + 1))
done
[ "$first_row" -lt 420 ] || fail "no list row below the header"
list_probe_y=$((first_row + height + 2))
list_plain=$(colour_at "$LIST_PROBE_X" "$list_probe_y")
[ "$list_plain" = "$list_background" ] || fail "the list's second row is not plain before the right-click ($list_plain)"
before=$(program_windows)
xdotool mousemove --sync --window "$window" 400 $((first_row + height + height * 3 / 4))
xdotool click 3
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(program_windows)" -gt "$before" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the right-click on the list opened no menu within $STEP_SECONDS s"
  sleep 0.1
done
deadline=$((SECONDS + STEP_SECONDS))
until list_marked=$(colour_at "$LIST_PROBE_X" "$list_probe_y") && [ "$list_marked" != "$list_plain" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the right-clicked list row is not marked while its menu is open"
  sleep 0.1
done
# The right-click gives the list the keyboard: the tree's selection may take the colour of
# an unfocused one, but it stays.
[ "$(colour_at "$PROBE_X" 48)" != "$background" ] || fail "the root lost its selection to the list's right-click"
# No row of the list was selected before, and the right-click selects none either (the
# third row is read left of the pointer, where the menu does not cover it).
[ "$(colour_at "$LIST_PROBE_X" $((first_row + 2)))" = "$list_background" ] || fail "the list's first row changed"
[ "$(colour_at 330 $((first_row + 2 * height + 2)))" = "$list_background" ] || fail "the list's third row changed"
[ "$list_marked" != "$selected" ] || fail "the right-clicked list row looks selected, not marked"
echo "list row from $((first_row + height)): $list_plain, marked $list_marked while the menu is open"
xdotool key Escape
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(program_windows)" -le "$before" ] && [ "$(colour_at "$LIST_PROBE_X" "$list_probe_y")" = "$list_plain" ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the list row kept its mark after the menu closed"
  sleep 0.1
done
click_exit_and_expect_success 1
