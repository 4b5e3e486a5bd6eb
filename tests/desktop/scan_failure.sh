#!/usr/bin/env bash
# A failed scan in the real window: run by an unprivileged user, the program is given a
# folder that user cannot open. A message box names the folder and the reason; once it is
# closed the tree, the chart, the list and the label show the folder picked before, as
# they did.
# Usage: scan_failure.sh PROGRAM
set -euo pipefail
if [ -z "${RIZUROZ_FAILURE_FIXTURE:-}" ]; then
  [ $# -eq 1 ] || { echo "usage: scan_failure.sh PROGRAM" >&2; exit 1; }
  [ -x "$1" ] || { echo "FAIL: no program at $1" >&2; exit 1; }
  fixture=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-failure.XXXXXX")
  trap 'status=$?; chmod -R u+rwx "$fixture" 2>/dev/null || true; rm -rf "$fixture"; exit $status' EXIT
  chmod 755 "$fixture"
  mkdir -p "$fixture/sample/open/sub" "$fixture/sample/locked/inside"
  head -c 65536 /dev/zero >"$fixture/sample/open/sub/a.bin"
  head -c 4096 /dev/zero >"$fixture/sample/open/b.bin"
  chmod 000 "$fixture/sample/locked"
  cp "$1" "$fixture/rizuroz"
  chmod 755 "$fixture/rizuroz"
  if [ "$(id -u)" -ne 0 ]; then
    RIZUROZ_FAILURE_FIXTURE=$fixture/sample bash "$0" "$fixture/rizuroz"
    exit
  fi
  # Root opens every folder whatever its mode: the test runs as the user "nobody".
  mkdir "$fixture/home"
  chown 65534:65534 "$fixture/home"
  # The scripts as well: the user may not reach the checkout.
  # shellcheck source=tests/desktop/unprivileged.sh
  source "$(dirname "$0")/unprivileged.sh"
  script=$(rizuroz_copy_suite "$fixture/suite")
  RIZUROZ_FAILURE_FIXTURE=$fixture/sample setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$fixture/home" TMPDIR="$fixture/home" bash "$script" "$fixture/rizuroz"
  exit
fi

# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
program=$1
require_tools import compare
sample=$RIZUROZ_FAILURE_FIXTURE
[ ! -r "$sample/locked" ] || fail "the folder \"locked\" can be read by $(id -un): no failure to see"

# What the window shows of a folder: the label, the tree, the chart and the list.
shoot_views() {
  settled_region 68 12 457 17 1 "$work/$1-label.png"
  settled_region 8 40 577 497 1 "$work/$1-views.png"
}

start_xvfb
start_accessibility_bus
start_program "$program"
find_window Rizuroz
pick_folder "$sample/open" 1
# The pick left the keyboard in the tree; the next pick's press takes it to the folder
# button, and a failed pick leaves it there: the views to compare with are without it.
region_shot 8 40 241 497 1 "$work/tree-focused.png"
keys shift+Tab shift+Tab
wait_region_changes 8 40 241 497 1 "$work/tree-focused.png" || fail "the tree showed no keyboard focus after the pick"
shoot_views before
pick_folder "$sample/locked" 1 started
find_message_box
message_box_text
echo "$box_text"
# The folder as the scan names it, with or without its closing slash, and the system's reason.
first=$(sed -n 1p <<<"$box_text")
named=$(sed -n 2p <<<"$box_text")
reason=$(sed -n 3p <<<"$box_text")
[ "$first" = "The folder could not be scanned:" ] || fail "the message box begins $(printf %q "$first")"
[ "${named%/}" = "$sample/locked" ] || fail "the message box names $(printf %q "$named"), not $sample/locked"
[ "$reason" = "Permission denied" ] || fail "the message box gives the reason $(printf %q "$reason")"
close_message_box
park_pointer
shoot_views after
for part in label views; do
  [ "$(compare -metric AE "$work/before-$part.png" "$work/after-$part.png" null: 2>&1 || true)" = 0 ] ||
    fail "the window's $part changed after the failed scan"
done
click_exit_and_expect_success 1
echo "a failed scan names the folder and why and leaves the window as it was"
