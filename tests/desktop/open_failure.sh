#!/usr/bin/env bash
# A failed "フォルダを開く" in the real window: on a session bus of its own with no file
# manager service, and with no program on the PATH to open folders, the menu's first item
# on the picked folder's node shows a message box naming the folder and what failed; Enter
# closes it and the window goes on. The box is read through the accessibility bus.
# Usage: open_failure.sh PROGRAM
# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: open_failure.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools dbus-send truncate
dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
  org.freedesktop.DBus.ListActivatableNames | grep -q FileManager1 &&
  fail "the private bus can start a file manager: no failure to see"

fixture="$work/fixture/shown"
mkdir -p "$fixture/sub"
truncate -s 1M "$fixture/sub/f.bin"
mkdir "$work/nothing"

start_xvfb
start_accessibility_bus
# No desktop named, and nothing on the PATH that opens a folder.
start_program env -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u BROWSER PATH="$work/nothing" "$program"
find_window Rizuroz
pick_folder "$fixture" 1
click_at 40 48 1
park_pointer
wait_focus "$window"
folder_menu_item 1
find_message_box
message_box_text
echo "$box_text"
expected=$'The folder could not be opened:\n'"$fixture"$'\nNo file manager or program to open folders was found.'
[[ $box_text == *"$expected"* ]] || fail "the message box does not say $(printf %q "$expected")"
close_message_box
click_exit_and_expect_success 1
echo "a failed open names the folder and why"
