#!/usr/bin/env bash
# The marks of a scan in the real window, read as a screen reader reads them (AT-SPI), with
# the program run by an unprivileged user so that a folder without access is refused: the
# refused folder names why it could not be read, its parent and the picked folder say how
# many below them could not be read, and a tmpfs mounted inside (as root, where mounting is
# allowed) is another file system, 0 bytes and named by its type.
# Usage: unread_marks.sh PROGRAM
set -euo pipefail
if [ -z "${RIZUROZ_MARKS_FIXTURE:-}" ]; then
  [ $# -eq 1 ] || { echo "usage: unread_marks.sh PROGRAM" >&2; exit 1; }
  [ -x "$1" ] || { echo "FAIL: no program at $1" >&2; exit 1; }
  # The fixture, readable by anyone: "secret" is refused to all but root.
  fixture=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-marks.XXXXXX")
  mounted=""
  finish() {
    local status=$?
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || true
    chmod -R u+rwx "$fixture" 2>/dev/null || true
    rm -rf "$fixture"
    exit "$status"
  }
  trap finish EXIT
  chmod 755 "$fixture"
  sample="$fixture/sample"
  mkdir -p "$sample"/{parent/secret,parent/open,mounted}
  head -c 8192 /dev/zero >"$sample/parent/open/a.bin"
  head -c 4096 /dev/zero >"$sample/parent/secret/hidden.bin"
  head -c 2048 /dev/zero >"$sample/loose.bin"
  chmod 000 "$sample/parent/secret"
  cp "$1" "$fixture/rizuroz"
  chmod 755 "$fixture/rizuroz"
  if [ "$(id -u)" -ne 0 ]; then
    # Already unprivileged: no tmpfs can be mounted, the refusal is real.
    echo "not root: no tmpfs is mounted, so the other-file-system mark is not read"
    rmdir "$sample/mounted"
    RIZUROZ_MARKS_FIXTURE=$sample bash "$0" "$fixture/rizuroz"
    exit
  fi
  if mount -t tmpfs -o size=1m rizuroz-marks "$sample/mounted" 2>/dev/null; then
    mounted=$sample/mounted
    head -c 4096 /dev/zero >"$mounted/inside.bin"
    chmod 755 "$mounted"
  else
    echo "mounting a tmpfs was refused here: the other-file-system mark is not read"
    rmdir "$sample/mounted"
  fi
  # Root reads every folder whatever its mode: the program runs as the user "nobody", with a
  # home and a temporary folder of its own.
  mkdir "$fixture/home"
  chown 65534:65534 "$fixture/home"
  # The scripts as well: the user may not reach the checkout.
  # shellcheck source=tests/desktop/unprivileged.sh
  source "$(dirname "$0")/unprivileged.sh"
  script=$(rizuroz_copy_suite "$fixture/suite")
  RIZUROZ_MARKS_FIXTURE=$sample setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$fixture/home" TMPDIR="$fixture/home" bash "$script" "$fixture/rizuroz"
  exit
fi

# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
program=$1
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is missing (scripts/test installs at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (scripts/test installs python3-pyatspi)"
[ ! -r "$RIZUROZ_MARKS_FIXTURE/parent/secret" ] || fail "the folder \"secret\" can be read by $(id -un): no refusal to see"

start_xvfb
timeout $((STEP_SECONDS * 6)) "$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
launcher_pid=$!
trap 'status=$?; kill "$launcher_pid" 2>/dev/null || true; (exit $status); cleanup' EXIT
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$program"
find_window Rizuroz
wait_focus "$window"
RIZUROZ_STEP_SECONDS=$STEP_SECONDS RIZUROZ_WINDOW=$window timeout $((STEP_SECONDS * 6)) \
  /usr/bin/python3 "$(dirname "$0")/unread_marks_check.py" "$RIZUROZ_MARKS_FIXTURE" ||
  fail "the marks are not as expected"
click_exit_and_expect_success 1
