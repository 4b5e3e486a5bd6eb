#!/usr/bin/env bash
# The real program heard through Orca, the desktop's screen reader: on a private display and
# a private session bus with the accessibility bus, Orca runs with what it would say written
# to its debug log, and orca_check.py presses keys as a person does and compares the spoken
# lines with the sizes and shares of the files it made. Skips (77) only where Orca cannot
# start. Usage: orca.sh PROGRAM
# shellcheck source=tests/desktop/private_bus.sh
source "$(dirname "$0")/private_bus.sh"
rizuroz_private_bus "$0" "$@"
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: orca.sh PROGRAM"
program=$1
[ -x "$program" ] || fail "no program at $program"
# wait_accessibility_bus PID: waits until the launcher PID owns the accessibility bus's name
# on the session bus, so that no client has the session bus start a second one.
wait_accessibility_bus() {
  local deadline=$((SECONDS + STEP_SECONDS))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'; do
    kill -0 "$1" 2>/dev/null || fail "at-spi-bus-launcher ended: $(cat "$work/bus.log")"
    [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility bus did not start within $STEP_SECONDS s"
    sleep 0.1
  done
}
skip() {
  echo "SKIP: $*"
  exit 77
}
command -v orca >/dev/null 2>&1 || skip "Orca is not installed (scripts/test installs orca)"
/usr/bin/python3 -c 'import orca.orca' 2>/dev/null || skip "Orca's Python modules cannot be loaded"

# The fixture: 14,000,000 bytes, so that shares have short exact texts; "tiny" is under 3 %
# of the whole and so gathered into "その他"; "photos" splits into two slices.
sample="$work/sample"
mkdir -p "$sample"/{photos/2026,music,docs,tiny}
truncate -s 6000000 "$sample/photos/a.jpg"
truncate -s 2000000 "$sample/photos/2026/b.jpg"
truncate -s 3000000 "$sample/music/m.ogg"
truncate -s 1800000 "$sample/docs/d.txt"
truncate -s 200000 "$sample/tiny/t.bin"
truncate -s 1000000 "$sample/loose.bin"

# The whole session takes many steps: the display, the window manager, the bus, Orca and the
# program each live for up to 30 steps (start_xvfb and start_program allow fewer).
readonly SESSION_SECONDS=$((STEP_SECONDS * 30))
require_tools Xvfb xdotool openbox
# shellcheck source=scripts/xvfb.sh
source "$(dirname "$0")/../../scripts/xvfb.sh"
rizuroz_start_xvfb "$work" 1280x1024x24 "$STEP_SECONDS" timeout "$SESSION_SECONDS" || fail "no virtual screen"
xvfb_pid=$rizuroz_xvfb_pid
rizuroz_start_window_manager "$work" "$STEP_SECONDS" timeout "$SESSION_SECONDS" || fail "no window manager"
wm_pid=$rizuroz_wm_pid
park_pointer
# Orca and the program keep their settings and caches here, never in the user's home.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" GSETTINGS_BACKEND=memory
mkdir -p "$HOME" "$work/orca-settings"
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is missing (scripts/test installs at-spi2-core)"
timeout "$SESSION_SECONDS" "$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
launcher_pid=$!
orca_pid=""
orca_log="$work/orca-debug.log"
# RIZUROZ_ORCA_LOG names a file to keep Orca's whole debug log in (it goes with the test's folder).
trap 'status=$?; for pid in $orca_pid $launcher_pid; do kill "$pid" 2>/dev/null || true; done
      [ -z "${RIZUROZ_ORCA_LOG:-}" ] || cp "$orca_log" "$RIZUROZ_ORCA_LOG" 2>/dev/null || true
      (exit $status); cleanup' EXIT
wait_accessibility_bus "$launcher_pid"
timeout "$SESSION_SECONDS" /usr/bin/python3 "$(dirname "$0")/orca_launch.py" "$orca_log" "$work/orca-settings" \
  >"$work/orca.out" 2>&1 &
orca_pid=$!
# Orca is ready once its event loop runs on the accessibility bus.
deadline=$((SECONDS + STEP_SECONDS * 2))
until grep -q 'ORCA: Starting registry' "$orca_log" 2>/dev/null; do
  if ! kill -0 "$orca_pid" 2>/dev/null; then
    skip "Orca did not start: $(tail -n 5 "$work/orca.out" "$orca_log" 2>/dev/null)"
  fi
  [ "$SECONDS" -lt "$deadline" ] || skip "Orca did not reach the accessibility bus within $((STEP_SECONDS * 2)) s"
  sleep 0.2
done
echo "Orca $(orca --version 2>/dev/null || echo '(version unknown)') listens"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
timeout "$SESSION_SECONDS" "$program" >"$work/program.log" 2>&1 &
program_pid=$!
find_window Rizuroz
wait_focus "$window"
RIZUROZ_STEP_SECONDS=$STEP_SECONDS RIZUROZ_WINDOW=$window \
  timeout "$SESSION_SECONDS" /usr/bin/python3 "$(dirname "$0")/orca_check.py" "$orca_log" "$sample" || {
  echo "--- the last events Orca heard:" >&2
  grep -a 'EVENT MANAGER: .* for \[' "$orca_log" | tail -n 25 >&2 || true
  fail "what Orca said does not match the window"
}
click_exit_and_expect_success 1
