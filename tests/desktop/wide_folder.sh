#!/usr/bin/env bash
# A folder of 8,300 subfolders in the real window, the program on one core (taskset -c 0):
# picked with its whole path typed into the picker, its node opened with Right, and its
# list sorted by clicks on the column headers; wide_folder_check.py reads the tree's
# nodes and the list's rows through AT-SPI and compares them with the folders on disk.
# Usage: wide_folder.sh PROGRAM
# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: wide_folder.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools taskset

# Letter case alternates; each holds one sparse file, the sizes a mix of 1 to 8,300 bytes, so
# that the order by name, the order by size and their reverses all differ.
wide="$work/wide"
/usr/bin/python3 - "$wide" <<'PY'
import os, sys
wide, count = sys.argv[1], 8300
os.mkdir(wide)
for i in range(count):
    folder = os.path.join(wide, ("Sub" if i % 2 == 0 else "sub") + f"{i:05d}")
    os.mkdir(folder)
    with open(os.path.join(folder, "f"), "wb") as f:
        f.truncate((i * 7919 + 1234) % count + 1)
PY

start_xvfb
start_accessibility_bus
start_program taskset -c 0 "$program"
find_window Rizuroz
pick_folder "$wide" 1
RIZUROZ_STEP_SECONDS=$STEP_SECONDS RIZUROZ_WINDOW=$window timeout $((STEP_SECONDS * 6)) \
  /usr/bin/python3 "$(dirname "$0")/wide_folder_check.py" "$wide" || fail "the wide folder's check failed"
click_exit_and_expect_success 1
echo "wide folder: its 8,300 nodes by name, its rows sorted by each header click"
