# shellcheck shell=bash
# Sourced by scripts/run and the desktop tests: a virtual screen (Xvfb) on a display it picks
# itself (-displayfd), so that parallel runs never collide, and a window manager on it.

# rizuroz_start_xvfb WORK SCREEN SECONDS [PREFIX...]: starts Xvfb (after PREFIX, such as
# `setsid` or `timeout N`) with one screen of SCREEN (WxHxD), its log in WORK/xvfb.log;
# sets rizuroz_xvfb_pid and exports DISPLAY once the display is there, within SECONDS.
# Returns 1 with the reason on the standard error otherwise. Without -noreset the server
# resets when its last client leaves, and a program connecting just then is refused.
rizuroz_start_xvfb() {
  local work=$1 screen=$2 limit=$3 deadline
  shift 3
  "$@" Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  rizuroz_xvfb_pid=$!
  deadline=$((SECONDS + limit))
  until grep -q '^[0-9]' "$work/display" 2>/dev/null; do
    if ! kill -0 "$rizuroz_xvfb_pid" 2>/dev/null; then
      echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "Xvfb gave no display within $limit s" >&2
      return 1
    fi
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# rizuroz_start_window_manager WORK SECONDS [PREFIX...]: starts openbox on $DISPLAY, its log
# in WORK/wm.log, and waits until it manages the screen (it names itself on the root
# window); sets rizuroz_wm_pid. Returns 1 when openbox is missing or does not start.
rizuroz_start_window_manager() {
  local work=$1 limit=$2 deadline
  shift 2
  command -v openbox >/dev/null 2>&1 || { echo "openbox is missing" >&2; return 1; }
  "$@" openbox --sm-disable >"$work/wm.log" 2>&1 &
  rizuroz_wm_pid=$!
  deadline=$((SECONDS + limit))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$rizuroz_wm_pid" 2>/dev/null; then
      echo "openbox did not start: $(cat "$work/wm.log")" >&2
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      echo "openbox did not manage the screen within $limit s" >&2
      return 1
    fi
    sleep 0.1
  done
}
