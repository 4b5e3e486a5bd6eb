#!/usr/bin/env bash
# The real window on a private display, driven as a user would: a fixture folder picked in
# the folder picker, its root clicked, then the arrow keys move through the tree and the
# chart follows the selection once it rests; a click on a folder's slice of the chart then
# goes to that folder. What the chart shows is read from the colours of two points of the
# pie (halfway out, at 30 and 90 degrees clockwise from 3 o'clock).
# Usage: browse_keys.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: browse_keys.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools import convert truncate

fixture="$work/fixture/root"
make_pie_fixture "$fixture"

start_xvfb
start_program "$program"
find_window Rizuroz
pick_folder "$fixture" 1

# The root node's text, first row of the tree (8, 40, 241 x 497), once the scan put it there:
# dark text on the tree's white.
deadline=$((SECONDS + STEP_SECONDS))
until import -window "$window" "$work/shot.png" &&
  [ "$(convert "$work/shot.png" -crop 120x10+30+43 -colorspace Gray -format '%[fx:minima<0.5]' info:)" = 1 ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the tree shows no root node"
  sleep 0.2
done
click_at 40 48 1
rest_pointer
wait_chart "the root" "$YELLOW" "$BLUE"

# Open the root, then down to alpha and on to beta in one run of keys.
keys Right Down Down
wait_chart "beta, selected with the keys" "$YELLOW" "$YELLOW"
keys Up
wait_chart "alpha, selected with the keys" "$RED" "$RED"
keys Home
wait_chart "the root again" "$YELLOW" "$BLUE"

# beta's slice in the root's chart.
# shellcheck disable=SC2086
click_at $AT90 1
rest_pointer
wait_chart "beta, after a click on its slice" "$YELLOW" "$YELLOW"

click_exit_and_expect_success 1
echo "keys and slice clicks move the chart"
