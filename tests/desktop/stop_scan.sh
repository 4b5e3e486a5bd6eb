#!/usr/bin/env bash
# The real window on a private display: a scan of a deep generated tree is stopped with
# Escape (the tree shown before stays), then runs to its end, then a request to close the
# window during a scan (WM_DELETE_WINDOW, as a window manager's close box sends it) stops
# it and ends the program, and so does a click on Exit. A scan is seen running by the
# progress text after the chosen folder in the folder label; the latencies are printed.
# Usage: stop_scan.sh PROGRAM SCAN_BENCH (the benchmark that makes the deep chain)
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
# shellcheck source=tests/desktop/scan_watch.sh
source "$(dirname "$0")/scan_watch.sh"
[ $# -eq 2 ] || fail "usage: stop_scan.sh PROGRAM SCAN_BENCH"
program=$1
scan_bench=$2
[ -x "$scan_bench" ] || fail "no scan_bench at $scan_bench"
[ -x "$program" ] || fail "no program at $program"
require_tools import convert compare truncate
# The system interpreter: a per-user shim in front of it can take a second to start.
python=$(command -v /usr/bin/python3 || command -v python3) || fail "python3 is missing"

# Time limits grow with the step time x11.sh reads (20 s by default, more under sanitizers).
readonly FACTOR=$(((STEP_SECONDS + 19) / 20))
# How long the program may take to end after the close request (a second on a plain build).
readonly CLOSE_LIMIT_MS=$((1000 * FACTOR))
# How long the label may take to name the folder again after Escape (0.2 s for the stop,
# the rest for the screenshots that watch it).
readonly STOP_LIMIT_MS=$((1500 * FACTOR))

first="$work/first"
mkdir -p "$first"/{alpha,beta}
truncate -s 3M "$first/alpha/a.bin"
truncate -s 1M "$first/beta/b.bin"
# A chain of nested folders is walked by one thread however many cores there are, so its
# scan lasts (over a second for 60,000 folders) while making and removing it take a few.
# On tmpfs where there is one: removing a deep chain from a journalled disk takes long.
chain_parent=$work
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  chain_parent=$(mktemp -d /dev/shm/rizuroz-chain.XXXXXX)
fi
chain="$chain_parent/chain"
readonly CHAIN_DEPTH=60000
# The benchmarks' deep-chain maker makes the chain and removes it from the bottom up (rm -rf
# takes a minute over such a chain).
chain_tool() {
  "$scan_bench" "--$1-chain" "${@:2}"
}
# Removed before the shared clean-up, which keeps the status the test ends with.
trap 'status=$?; [ ! -d "$chain" ] || chain_tool remove "$chain" || true; [ "$chain_parent" = "$work" ] || rmdir "$chain_parent" || true
(exit "$status"); cleanup' EXIT
chain_tool make "$CHAIN_DEPTH" "$chain" || fail "the chain could not be made"
echo "$SECONDS s: the chain is made"

start_xvfb
start_program "$program"
find_window Rizuroz
main=$window

echo "$SECONDS s: picking the first folder"
pick_folder "$first" 1 started
wait_until "the first folder's tree never showed" bash -c \
  "import -window $window $work/shot.png && [ \"\$(convert $work/shot.png -crop 120x10+30+43 -colorspace Gray -format '%[fx:minima<0.5]' info:)\" = 1 ]"
wait_until "the label still shows progress after the first scan" eval '! progress_shown'
# A completed pick leaves the keyboard in the tree; the next pick's press takes it to the
# folder button, and a stopped pick leaves it there. The tree to compare with is the tree
# without the focus.
tree_picture "$work/tree-focused.png"
keys shift+Tab shift+Tab
wait_until "the tree showed no keyboard focus after the first pick" eval \
  'tree_picture "$work/tree-first.png" && ! same_picture "$work/tree-focused.png" "$work/tree-first.png"'

# Escape during the scan; the window has the keyboard back from the picker by itself.
echo "$SECONDS s: Escape during a scan"
pick_folder "$chain" 1 started
wait_until "no progress shown during the scan" progress_shown
start=$(now_ms)
xdotool key Escape
wait_until "the scan went on after Escape" eval '! progress_shown'
stop_ms=$(($(now_ms) - start))
[ "$stop_ms" -le "$STOP_LIMIT_MS" ] || fail "the label named the folder again only $stop_ms ms after Escape"
tree_picture "$work/tree-stopped.png"
same_picture "$work/tree-first.png" "$work/tree-stopped.png" || fail "the tree changed although the scan was stopped"

# The same folder again, to the end: its tree replaces the first.
echo "$SECONDS s: a whole scan"
pick_folder "$chain" 1 started
wait_until "the chain's scan never ended" eval '! progress_shown'
wait_until "the chain's tree never showed" eval \
  'tree_picture "$work/tree-chain.png" && ! same_picture "$work/tree-first.png" "$work/tree-chain.png"'

# A request to close during a scan ends the program.
echo "$SECONDS s: a close request during a scan"
pick_folder "$chain" 1 started
wait_until "no progress shown during the last scan" progress_shown
start=$(request_close)
await_program_end "$start" "the close request"
close_ms=$ended_ms
echo "$SECONDS s: Escape: the label named the folder again after $stop_ms ms; close: the program ended after $close_ms ms"

# A click on Exit during a scan ends the program as the close request does: the pointer
# goes there while the scan swallows its moves, and the press and release still click.
echo "$SECONDS s: Exit clicked during a scan"
start_program "$program"
find_window Rizuroz
pick_folder "$chain" 1 started
wait_until "no progress shown during the scan for Exit" progress_shown
xdotool mousemove --sync --window "$window" 558 20
start=$(now_ms)
xdotool click 1
await_program_end "$start" "Exit was clicked during the scan"
exit_ms=$ended_ms
echo "$SECONDS s: Exit during the scan: the program ended after $exit_ms ms"
