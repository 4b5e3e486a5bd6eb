#!/usr/bin/env bash
# The Exit click after the pointer went out of the window and came back, on a Wayland
# compositor: the program as a native Wayland client, the pointer onto Exit as a hand brings
# it, out of the window (onto its title bar, or onto the desktop beside it, try by try) and
# back onto Exit in one motion, and the click at once. The program must end with code 0,
# every try.
# The compositor tells the window of the return as it does: sway with an enter and a move,
# KWin with an enter alone. The compositor and its clients run as an unprivileged user; the
# pointer is the test's own client (virtual pointer on sway, fake input on KWin). Where the
# compositor cannot start, the test says why and is skipped (code 77).
# Usage: wayland_exit_motion.sh sway|kwin PROGRAM VIRTUAL_POINTER [TRIES]
set -euo pipefail
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR

readonly STEP_SECONDS=${RIZUROZ_STEP_SECONDS:-20}
readonly OUTPUT_WIDTH=1280 OUTPUT_HEIGHT=800
# The window opens at its design size, centred (sway centres floating windows; KWin is told
# to), under a title bar drawn by the compositor.
readonly WINDOW_WIDTH=593
# Exit's middle, in client pixels (532, 8, 53 x 25).
readonly EXIT_X=558 EXIT_Y=20

fail() {
  echo "FAIL: $*" >&2
  [ ! -s "${work:-/nonexistent}/program.log" ] || { echo "--- program output:" >&2; tail -n 20 "$work/program.log" >&2; }
  exit 1
}
# shellcheck source=tests/desktop/exit_try.sh
source "$(dirname "$0")/exit_try.sh"

[ $# -ge 3 ] && [ $# -le 4 ] && { [ "$1" = sway ] || [ "$1" = kwin ]; } ||
  fail "usage: wayland_exit_motion.sh sway|kwin PROGRAM VIRTUAL_POINTER [TRIES]"
compositor=$1 program=$2 pointer_client=$3 tries=${4:-5}
[ -x "$program" ] || fail "no program at $program"
[ -n "$pointer_client" ] && [ -x "$pointer_client" ] ||
  fail "the virtual-pointer client was not built (wayland-scanner and libwayland-dev; scripts/test installs them)"
for tool in setpriv timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-exit-motion.XXXXXX")
chmod 755 "$work"
compositor_pid="" program_pid="" pointer_pid=""
cleanup() {
  local status=$?
  for pid in "$program_pid" "$pointer_pid" "$compositor_pid"; do
    [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

user_run=()
if [ "$(id -u)" -eq 0 ]; then
  user_run=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
mkdir -p "$work/home/.config" "$work/home/.local/share/applications" "$work/runtime"
chmod 700 "$work/runtime"
# The programs are copied where the user can run them: a build folder it cannot reach, and
# KWin's file capabilities, which a container's bounding set may refuse at exec.
cp "$program" "$work/rizuroz"
cp "$pointer_client" "$work/pointer"
chmod 755 "$work/rizuroz" "$work/pointer"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
  XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache

skip() {
  echo "SKIP: $1"
  [ ! -s "$2" ] || tail -n 15 "$2"
  exit 77
}

# wait_socket NAME LOG: until the compositor listens on NAME; skips when it ends first.
wait_socket() {
  local deadline=$((SECONDS + STEP_SECONDS))
  until [ -S "$work/runtime/$1" ]; do
    kill -0 "$compositor_pid" 2>/dev/null || skip "the compositor ($compositor) ended at its start:" "$2"
    [ "$SECONDS" -lt "$deadline" ] || skip "the compositor ($compositor) did not start within $STEP_SECONDS s:" "$2"
    sleep 0.1
  done
  export WAYLAND_DISPLAY=$1
}

start_sway() {
  command -v sway >/dev/null 2>&1 || fail "sway is missing (scripts/test installs it)"
  cat >"$work/sway.conf" <<EOF
output HEADLESS-1 resolution ${OUTPUT_WIDTH}x${OUTPUT_HEIGHT} position 0 0
focus_follows_mouse no
# A window that can be resized floats at its own size, as on a desktop, rather than tiled,
# with a title bar.
for_window [title="^Rizuroz\$"] floating enable, border normal
EOF
  chmod 644 "$work/sway.conf"
  chown -R nobody:nogroup "$work/home" "$work/runtime" 2>/dev/null || true
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 \
    "${user_run[@]}" timeout $((STEP_SECONDS * 15)) sway -c "$work/sway.conf" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_socket wayland-1 "$work/compositor.log"
}

start_kwin() {
  local kwin
  kwin=$(command -v kwin_wayland) || fail "kwin_wayland is missing (scripts/test installs kwin-wayland)"
  cp "$kwin" "$work/kwin_wayland"
  chmod 755 "$work/kwin_wayland"
  # New windows open centred; the pointer client may use the fake input, which KWin offers
  # only to programs whose desktop entry asks for it.
  printf '[Windows]\nPlacement=Centered\n' >"$work/home/.config/kwinrc"
  cat >"$work/home/.local/share/applications/rizuroz-test-pointer.desktop" <<EOF
[Desktop Entry]
Type=Application
Name=Rizuroz test pointer
Exec=$work/pointer
NoDisplay=true
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input
EOF
  chown -R nobody:nogroup "$work/home" "$work/runtime" 2>/dev/null || true
  "${user_run[@]}" timeout $((STEP_SECONDS * 15)) "$work/kwin_wayland" --virtual --no-lockscreen \
    --width "$OUTPUT_WIDTH" --height "$OUTPUT_HEIGHT" --socket wayland-rizuroz >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  wait_socket wayland-rizuroz "$work/compositor.log"
}

# pointer COMMAND: one line to the pointer client, once the compositor has handled it.
pointer() {
  local reply
  echo "$*" >&"${vp[1]}"
  read -r -t "$STEP_SECONDS" reply <&"${vp[0]}" || fail "the pointer client did not answer \"$*\""
  [ "$reply" = ok ] || fail "pointer client: $reply"
}

"start_$compositor"
coproc vp { exec "${user_run[@]}" "$work/pointer" "$OUTPUT_WIDTH" "$OUTPUT_HEIGHT" 2>&1; }
pointer_pid=$vp_PID
pointer move 2 2

# last_local: "X Y", where on its surface the program was last told the pointer is (it logs
# its Wayland events: wl_pointer's enter and motion end with the surface position), or
# nothing before the first whole line of them.
last_local() {
  { grep -o 'wl_pointer@[0-9]*\.\(enter\|motion\)([^)]*)' "$work/program.log" || true; } | tail -n 1 |
    awk -F'[(), ]+' '{printf "%d %d\n", int($(NF - 2) + 0.5), int($(NF - 1) + 0.5)}'
}

# told: how many whole lines of enter and motion the program has logged.
told() {
  grep -c 'wl_pointer@[0-9]*\.\(enter\|motion\)([^)]*)' "$work/program.log" || true
}

# start_and_hover: starts the program, finds its client area by the pointer (where on the
# surface the pointer came in, where the pointer was put), then brings the pointer onto Exit
# as a hand does, resting longer than the button's poll, until the program was told the
# pointer is over Exit's middle (a window the compositor placed again after it showed is
# found again). Sets wx, wy (the client's origin on the output) and exit_x, exit_y.
start_and_hover() {
  local px=$((OUTPUT_WIDTH / 2)) py=$((OUTPUT_HEIGHT / 2)) lx ly rest moved_at="" deadline=$((SECONDS + STEP_SECONDS))
  # Emptied here, not by the background job's own redirection, which may come after the
  # first look at the log and leave the last try's lines to be read.
  : >"$work/program.log"
  WAYLAND_DEBUG=client QT_QPA_PLATFORM=wayland "${user_run[@]}" timeout $((STEP_SECONDS * 6)) "$work/rizuroz" \
    >>"$work/program.log" 2>&1 &
  program_pid=$!
  until [ -n "$(last_local)" ]; do
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before its window showed"
    [ "$SECONDS" -lt "$deadline" ] || fail "the pointer at the output's centre entered no window of the program within $STEP_SECONDS s"
    pointer move 2 2
    pointer move "$px" "$py"
    sleep 0.2
  done
  while :; do
    # The window's place only from a line that answers the pointer's last moves: a busy
    # program logs them late, and an older line set against the new pointer position would
    # put the window elsewhere.
    until [ "$(told)" -gt "${moved_at:--1}" ]; do
      kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the pointer was over Exit"
      [ "$SECONDS" -lt "$deadline" ] || fail "the program was told of no move onto Exit within $STEP_SECONDS s"
      sleep 0.2
    done
    read -r lx ly < <(last_local)
    wx=$((px - lx)) wy=$((py - ly))
    exit_x=$((wx + EXIT_X)) exit_y=$((wy + EXIT_Y))
    [ "$wx" -gt 40 ] && [ "$wy" -gt 40 ] && [ $((wx + WINDOW_WIDTH + 40)) -lt "$OUTPUT_WIDTH" ] ||
      fail "the window's client area is at $wx,$wy, too near the output's edge to leave it beside Exit"
    moved_at=$(told)
    pointer move $((exit_x - 1)) "$exit_y"
    sleep 0.2
    pointer move "$exit_x" "$exit_y"
    px=$exit_x py=$exit_y
    # Time for the program to log the moves, even on a busy machine, before it counts as
    # placed elsewhere.
    rest=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$rest" ]; do
      sleep 0.2
      [ "$(last_local)" != "$EXIT_X $EXIT_Y" ] || { sleep 0.3; return 0; }
    done
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended before the pointer was over Exit"
    [ "$SECONDS" -lt "$deadline" ] || fail "the program was not told the pointer is over Exit within $STEP_SECONDS s"
  done
}

ended=0
for try in $(seq 1 "$tries"); do
  start_and_hover
  # Out of the window and back onto Exit in one motion, the click at once: onto the title bar
  # above Exit, or onto the desktop right of the window, try by try.
  if [ $((try % 2)) -eq 1 ]; then
    where="onto the title bar"
    pointer move "$exit_x" $((wy - 8))
  else
    where="onto the desktop"
    pointer move $((wx + WINDOW_WIDTH + 30)) "$exit_y"
  fi
  pointer move "$exit_x" "$exit_y"
  pointer click
  await_exit_try "$try" "$where, client at $wx,$wy" $((STEP_SECONDS / 2))
  pointer move 2 2
done
echo "$compositor: the Exit click after out of the window and back ended the program in $ended of $tries tries"
[ "$ended" -eq "$tries" ] || fail "$compositor lost the Exit click in $((tries - ended)) of $tries tries"
