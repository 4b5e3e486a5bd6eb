#!/usr/bin/env bash
# Without a usable display the program prints one line saying it needs a graphical session
# and ends with code 1: no display named, an X display named that no server holds (with
# and without QT_QPA_PLATFORM=xcb), a Wayland socket that does not exist. A platform named
# outright that needs no display (offscreen) still starts the program.
# Usage: no_display.sh PROGRAM
set -euo pipefail
export LC_ALL=C.UTF-8
[ $# -eq 1 ] || { echo "usage: no_display.sh PROGRAM" >&2; exit 2; }
program=$1
step=${RIZUROZ_STEP_SECONDS:-20}
work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-no-display.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# An X display number no server listens on.
number=59999
while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do
  number=$((number - 1))
done

cases=(
  "no display named|"
  "unreachable X display|DISPLAY=:$number"
  "unreachable X display, xcb named|DISPLAY=:$number QT_QPA_PLATFORM=xcb"
  "missing Wayland socket|WAYLAND_DISPLAY=$work/no-such-socket"
)
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -r -a settings <<<"${entry#*|}"
  code=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work/runtime" "${settings[@]}" \
    timeout "$step" "$program" >"$work/out" 2>&1 || code=$?
  [ "$code" -eq 1 ] || fail "$name: exit code $code, expected 1; output: $(cat "$work/out")"
  [ "$(wc -l <"$work/out")" -eq 1 ] || fail "$name: expected one line, got: $(cat "$work/out")"
  grep -q 'graphical session (DISPLAY or WAYLAND_DISPLAY)' "$work/out" || fail "$name: $(cat "$work/out")"
  echo "$name: $(cat "$work/out")"
done

# Offscreen: the program runs until it is ended; an early end with any code is a fault.
code=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" \
  timeout 3 "$program" >"$work/out" 2>&1 || code=$?
[ "$code" -eq 124 ] || fail "offscreen: the program ended by itself with code $code: $(cat "$work/out")"
echo "offscreen: the program runs"
