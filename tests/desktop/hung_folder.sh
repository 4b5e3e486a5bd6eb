#!/usr/bin/env bash
# The real window over a file system with a hung folder (slowfs: a FUSE mirror whose
# folder "aaa-stuck" never answers a listing, and whose every request takes 20 ms): the
# progress goes on for the rest of the tree, Escape ends the scan while a worker is still
# stuck in the kernel, a new pick works beside it, and a close request ends the program.
# Without FUSE (no /dev/fuse, no fusermount3, slowfs not built) it says why and is skipped
# (code 77).
# Usage: hung_folder.sh PROGRAM SLOWFS
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
# shellcheck source=tests/desktop/scan_watch.sh
source "$(dirname "$0")/scan_watch.sh"
[ $# -eq 2 ] || fail "usage: hung_folder.sh PROGRAM SLOWFS"
program=$1
slowfs=$2
[ -x "$program" ] || fail "no program at $program"
require_tools import convert compare truncate
python=$(command -v /usr/bin/python3 || command -v python3) || fail "python3 is missing"
skip() {
  echo "SKIP: $*"
  exit 77
}
[ -x "$slowfs" ] || skip "slowfs was not built (libfuse3-dev missing when the build was configured)"
[ -r /dev/fuse ] && [ -w /dev/fuse ] || skip "/dev/fuse is missing or not usable, so nothing can be mounted with FUSE"
command -v fusermount3 >/dev/null 2>&1 || skip "fusermount3 (Debian package fuse3) is not installed"

readonly FACTOR=$(((STEP_SECONDS + 19) / 20))
readonly STOP_LIMIT_MS=$((1500 * FACTOR))
readonly CLOSE_LIMIT_MS=$((1000 * FACTOR))

source_tree="$work/source"
mount_point="$work/mount"
other="$work/other"
mkdir -p "$source_tree/aaa-stuck" "$mount_point" "$other"/{alpha,beta}
truncate -s 1M "$source_tree/aaa-stuck/x.bin"
# 2,000 folders of one file: at 20 ms a request the rest of the scan lasts some seconds.
"$python" - "$source_tree/rest" <<'PY'
import os, sys
for i in range(2000):
    folder = os.path.join(sys.argv[1], "r%d" % i)
    os.makedirs(folder)
    with open(os.path.join(folder, "f"), "wb") as f:
        f.truncate(1024)
PY
truncate -s 3M "$other/alpha/a.bin"
truncate -s 1M "$other/beta/b.bin"

slowfs_pid=""
# The process `timeout` started for PID (the program or slowfs itself).
child_of() {
  cat /proc/"$1"/task/"$1"/children 2>/dev/null | awk '{print $1}'
}
stop_slowfs() {
  [ -n "$slowfs_pid" ] || return 0
  touch "$work/release"  # lets the stuck listing go
  fusermount3 -u -z "$mount_point" 2>/dev/null || true
  kill "$slowfs_pid" 2>/dev/null || true
  wait "$slowfs_pid" 2>/dev/null || true
  slowfs_pid=""
}
trap 'status=$?; stop_slowfs; (exit "$status"); cleanup' EXIT
before=$(stat -c %d "$mount_point")
timeout $((STEP_SECONDS * 12)) "$slowfs" --source="$source_tree" --block=aaa-stuck --release="$work/release" --latency-us=20000 \
  "$mount_point" -f -o max_threads=128 >"$work/slowfs.log" 2>&1 &
slowfs_pid=$!
deadline=$((SECONDS + STEP_SECONDS))
until [ "$(stat -c %d "$mount_point")" != "$before" ]; do
  kill -0 "$slowfs_pid" 2>/dev/null || skip "slowfs could not mount here: $(tail -1 "$work/slowfs.log")"
  [ "$SECONDS" -lt "$deadline" ] || fail "slowfs did not mount within $STEP_SECONDS s"
  sleep 0.05
done

# Whether a thread of the program waits inside a FUSE request (the stuck listing).
worker_stuck() {
  local pid
  pid=$(child_of "$program_pid")
  [ -n "$pid" ] && grep -qs request_wait_answer /proc/"$pid"/task/*/wchan
}

label_picture() {
  shot
  convert "$work/shot.png" -crop 457x17+68+12 +repage "$1"
}

start_xvfb
start_program "$program"
find_window Rizuroz

echo "$SECONDS s: picking the mount with the hung folder"
pick_folder "$mount_point" 1 started
wait_until "no progress shown during the scan" progress_shown
wait_until "no worker waits in the hung folder" worker_stuck
# The count in the label goes on while one worker is stuck.
label_picture "$work/label-1.png"
wait_until "the progress stood still while a folder hung" eval \
  'label_picture "$work/label-2.png" && ! same_picture "$work/label-1.png" "$work/label-2.png"'

echo "$SECONDS s: Escape"
start=$(now_ms)
xdotool key Escape
wait_until "the scan went on after Escape" eval '! progress_shown'
stop_ms=$(($(now_ms) - start))
[ "$stop_ms" -le "$STOP_LIMIT_MS" ] || fail "the label named the folder again only $stop_ms ms after Escape"
worker_stuck || fail "the hung listing ended before the test could pick again"

echo "$SECONDS s: a new pick while the old worker is stuck"
pick_folder "$other" 1 started
wait_until "the new folder's tree never showed" bash -c \
  "import -window $window $work/shot.png && [ \"\$(convert $work/shot.png -crop 120x10+30+43 -colorspace Gray -format '%[fx:minima<0.5]' info:)\" = 1 ]"
wait_until "the label still shows progress after the new scan" eval '! progress_shown'
worker_stuck || fail "the hung listing ended before the close request"

echo "$SECONDS s: a close request"
start=$(request_close)
await_program_end "$start" "the close request"
close_ms=$ended_ms
echo "$SECONDS s: Escape: the label named the folder again after $stop_ms ms; close: the program ended after $close_ms ms"
