#!/usr/bin/env bash
# The picker starts in the folder the program was started from, never in the folder its
# binary lies in: started through the desktop entry's Exec line from the home folder, as a
# desktop's launcher starts it, the picker opens in the home folder; started from a folder
# of a terminal, in that folder. Return in the picker with nothing typed picks the folder it
# shows, read from the chart's colours.
# Usage: start_folder.sh PROGRAM DESKTOP_ENTRY
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 2 ] || fail "usage: start_folder.sh PROGRAM DESKTOP_ENTRY"
program=$1 entry=$2
[ -x "$program" ] || fail "no program at $program"
[ -r "$entry" ] || fail "no desktop entry at $entry"
require_tools import convert

# The home folder holds the pie fixture; the program lies in a folder of its own, on PATH
# under the name the entry runs.
home="$work/home"
make_pie_fixture "$home"
mkdir -p "$work/bin"
cp "$program" "$work/bin/rizuroz"
exec_line=$(sed -n 's/^Exec=//p' "$entry" | head -n 1)
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
[[ $exec_line != *%* ]] || fail "the Exec line takes arguments ($exec_line): the program takes none"
! grep -q '^Path=' "$entry" || fail "the desktop entry sets a working folder (Path=): the launcher's, the home folder, is the start"

start_xvfb

# pick_shown WHAT C30 C90: the picker opened with the folder button and Return at once: the
# folder it shows is picked; its chart has those colours at 30 and 90 degrees.
pick_shown() {
  local what=$1 main picker
  find_window Rizuroz
  main=$window
  open_picker 1
  wait_focus "$picker"
  xdotool key Return
  wait_window_gone "Select a folder." || fail "the picker did not take the folder it shows"
  window=$main
  rest_pointer
  wait_chart "$what" "$2" "$3"
  click_exit_and_expect_success 1
}

# As a launcher does: the Exec line, from the home folder, with the user's environment.
start_program env -C "$home" HOME="$home" PATH="$work/bin:$PATH" sh -c "exec $exec_line"
pick_shown "the home folder, where the desktop entry's Exec line was started" "$YELLOW" "$BLUE"
echo "started through the desktop entry from the home folder, the picker opens there"

# As a terminal's user does: from a folder, by the program's full path.
start_program env -C "$home/beta" HOME="$home" "$work/bin/rizuroz"
pick_shown "beta, the folder the program was started from" "$YELLOW" "$YELLOW"
echo "started from a folder, the picker opens there, not in the binary's folder"
