#!/usr/bin/env bash
# The built program as a user starts it, on its own X display: its window titled
# "Rizuroz" has a 593 x 569 client area, cannot be maximised, carries the program's icon,
# and its Exit button ends the program with code 0 within a few seconds.
# Usage: real_window.sh PROGRAM
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: real_window.sh PROGRAM"
start_xvfb
real_window_check "$1"
echo "real window: size, fixed size, icon and Exit button as expected"
