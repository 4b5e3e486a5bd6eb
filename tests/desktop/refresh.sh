#!/usr/bin/env bash
# The real window on a private display: a folder is picked and its root opened, then a file
# is deleted and a folder added behind the program's back; F5 scans again. The pie of the
# root (read by its colours) takes the new shares, and the open root shows the new folder
# as one more line of the tree.
# Usage: refresh.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: refresh.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools convert truncate

root="$work/root"
make_pie_fixture "$root"

# How many lines of text the tree (8, 40, 241 x 497) shows: runs of rows with ink in them.
tree_lines() {
  import -window "$window" "$work/tree.png"
  convert "$work/tree.png" -crop 200x497+30+40 +repage -colorspace Gray -scale 1x497! -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 { ink = ($3 + 0 < 250); if (ink && !was) lines++; was = ink } END { print lines + 0 }'
}

start_xvfb
start_program "$program"
find_window Rizuroz
pick_folder "$root" 1
wait_chart "the root's breakdown" "$YELLOW" "$BLUE"
expand_root_node 1
before=$(tree_lines)
echo "$SECONDS s: the tree shows $before lines"

# Of beta's 3 MB, 1 MB goes; a folder of 512 KB comes. Sorted smallest first the root's
# slices are then delta (0.5 of 9 MB: 0 to 20 degrees), gamma (1.5: to 80), beta (2: to
# 160) and alpha; four slices alternate yellow and red, so gamma is red and beta yellow.
rm "$root/beta/b2/b.bin"
mkdir "$root/delta"
truncate -s 512K "$root/delta/d.bin"
keys F5
wait_chart "the refreshed breakdown" "$RED" "$YELLOW"
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(tree_lines)" -eq $((before + 1)) ]; do
  [ "$SECONDS" -lt "$deadline" ] || fail "the open root does not show the new folder: $(tree_lines) lines, expected $((before + 1))"
  sleep 0.2
done
echo "$SECONDS s: after F5 the tree shows $((before + 1)) lines and the pie the new shares"
click_exit_and_expect_success 1
