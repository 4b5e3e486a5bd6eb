#!/usr/bin/env bash
# The largest files of a folder in the real window: a folder of 40 files of exact sizes
# (sparse, made with truncate), a dot file, a symbolic link and a file with two hard links
# picked through the picker; largest_files_check.py then hovers its "ファイル" slice and row
# with the pointer and reads the tooltips and descriptions through AT-SPI.
# Usage: largest_files.sh PROGRAM
# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: largest_files.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools truncate

sample="$work/sample"
mkdir -p "$sample/sub"
truncate -s 100K "$sample/sub/inside.bin"
for i in $(seq 1 40); do
  truncate -s $((i * 37 * 1024 + i)) "$sample/file-$i.dat"
done
truncate -s 2M "$sample/.hidden-cache"
truncate -s 1500K "$sample/twin-b"
ln "$sample/twin-b" "$sample/twin-a"
ln -s file-1.dat "$sample/link"

start_xvfb
start_accessibility_bus
start_program "$program"
find_window Rizuroz
pick_folder "$sample" 1
RIZUROZ_STEP_SECONDS=$STEP_SECONDS timeout $((STEP_SECONDS * 6)) \
  /usr/bin/python3 "$(dirname "$0")/largest_files_check.py" "$sample" || fail "the largest files were not listed"
click_exit_and_expect_success 1
echo "largest files: the slice's and the row's tooltips and descriptions list them"
