#!/usr/bin/env bash
# "パスをコピー" in the real window: for a folder whose name is not valid UTF-8 and for one
# holding a control character, the clipboard's plain text is the path as GNU ls writes it
# with --quoting-style=shell-escape, and its file address keeps the name's bytes. Each case's folder is the only one in a picked parent:
# the root's node is clicked, Right opens it, Down selects the folder and the menu key
# opens its menu.
# Usage: copy_path.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: copy_path.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools xclip ls truncate python3

names=($'bad\377name' $'tab\there' $'new\nline')
for i in "${!names[@]}"; do
  mkdir -p "$work/fixture/case$i/${names[$i]}"
  truncate -s 1M "$work/fixture/case$i/${names[$i]}/f.bin"
done

start_xvfb
start_program "$program"
find_window Rizuroz
for i in "${!names[@]}"; do
  parent="$work/fixture/case$i"
  pick_folder "$parent" 1
  expected=$(ls -d --quoting-style=shell-escape "$parent/${names[$i]}")
  [[ $expected == *"\$'"* ]] || fail "GNU ls does not escape $(printf %q "${names[$i]}"): $expected"
  click_at 40 48 1
  park_pointer
  wait_focus "$window"
  # Right opens the root (a short measurement, during which keys are swallowed), then Down
  # selects the folder; each waits for the tree to show it.
  settled_region 8 40 241 497 1 "$work/tree-closed.png"
  xdotool key Right
  wait_region_changes 8 40 241 497 1 "$work/tree-closed.png" "$STEP_SECONDS" || fail "Right did not open the root"
  settled_region 8 40 241 497 1 "$work/tree-open.png"
  xdotool key Down
  wait_region_changes 8 40 241 497 1 "$work/tree-open.png" "$STEP_SECONDS" || fail "Down did not select the folder"
  folder_menu_item 2
  wait_clipboard "$expected"
  # The file address beside it keeps the bytes: each byte but the unreserved and "/" as %XX.
  address=$(python3 -c 'import os, sys, urllib.parse
print("file://" + urllib.parse.quote(os.fsencode(sys.argv[1]), safe="/"), end="")' "$parent/${names[$i]}")
  wait_clipboard "$address"$'\r\n' text/uri-list
  echo "copied $expected"
done
click_exit_and_expect_success 1
