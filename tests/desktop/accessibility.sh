#!/usr/bin/env bash
# The real program as a screen reader sees it: on a private display and a private session
# bus with the desktop's accessibility bus, accessibility_check.py drives it through AT-SPI
# (pyatspi) and the keyboard and compares what it reads with the sizes on disk.
# Usage: accessibility.sh PROGRAM
# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: accessibility.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is missing (scripts/test installs at-spi2-core)"
# Debian's interpreter, where the accessibility bindings are installed.
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/test installs python3-pyatspi)"

# The fixture: sizes are whole kilobytes so that every text is exact; "tiny" is under 3 %
# of the whole and so gathered into "その他".
sample="$work/sample"
mkdir -p "$sample"/{big/deep,small,tiny}
head -c 40960 /dev/zero >"$sample/big/a.bin"
head -c 20480 /dev/zero >"$sample/big/deep/b.bin"
head -c 20480 /dev/zero >"$sample/small/c.bin"
head -c 1024 /dev/zero >"$sample/tiny/d.bin"
head -c 8192 /dev/zero >"$sample/loose.bin"
# Another file system inside (where a tmpfs can be mounted: as root, mounts allowed): its
# node reads 0 bytes and its description names it; its file is not counted.
mkdir "$sample/mounted"
mounted=""
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=1m tmpfs "$sample/mounted" 2>/dev/null; then
  mounted=$sample/mounted
  head -c 4096 /dev/zero >"$mounted/e.bin"
else
  echo "no tmpfs can be mounted here: the other-file-system mark is not read"
fi

start_xvfb
timeout $((STEP_SECONDS * 6)) "$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
launcher_pid=$!
trap 'status=$?; kill "$launcher_pid" 2>/dev/null || true; [ -z "$mounted" ] || umount "$mounted" || true
      (exit $status); cleanup' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$program"
find_window Rizuroz
wait_focus "$window"
RIZUROZ_STEP_SECONDS=$STEP_SECONDS RIZUROZ_WINDOW=$window \
  timeout $((STEP_SECONDS * 6)) /usr/bin/python3 "$(dirname "$0")/accessibility_check.py" "$sample" ||
  fail "the accessibility check failed"
click_exit_and_expect_success 1
