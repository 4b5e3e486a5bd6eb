# shellcheck shell=bash
# Sourced after x11.sh by the desktop tests that watch a scan in the real window: the
# progress in the folder label, the tree, and a close request as a window manager's close
# box sends it. Needs $python (python3).

now_ms() { date +%s%3N; }

shot() { import -window "$window" "$work/shot.png"; }

# Whether the folder label (68, 12, 457 x 17) shows text right of x = 330: the progress
# after the folder's path; the paths here are shorter.
progress_shown() {
  shot
  [ "$(convert "$work/shot.png" -crop 180x11+335+15 -colorspace Gray -format '%[fx:minima<0.5]' info:)" = 1 ]
}

# The tree (8, 40, 241 x 497) as it is now, into FILE.
tree_picture() {
  shot
  convert "$work/shot.png" -crop 241x497+8+40 +repage "$1"
}

same_picture() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]
}

wait_until() {
  local what=$1 deadline=$((SECONDS + STEP_SECONDS))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$what"
    sleep 0.05
  done
}


# Sends WM_DELETE_WINDOW to the window, as a window manager does for its close box.
request_close() {
  "$python" - "$window" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
event = ClientMessage()
event.type = 33  # ClientMessage
event.window = int(sys.argv[1])
event.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.format = 32
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.data[1] = 0  # CurrentTime
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XSendEvent(display, event.window, 0, 0, ctypes.byref(event))
# A round trip, not a mere flush: an X server that sees the connection hang up before it
# has read the request drops the request with the connection, so a sender that ends at
# once can lose it on a busy machine.
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XSync(display, 0)
import time
print(time.time_ns() // 1000000)  # when the request left
PY
}

# await_program_end START WHAT: waits for the program to end after WHAT ("the close
# request"), which happened at START (ms), and checks that it ended with code 0 within
# CLOSE_LIMIT_MS; sets ended_ms to how long it took.
await_program_end() {
  local start=$1 what=$2 code=0
  while kill -0 "$program_pid" 2>/dev/null; do
    [ $(($(now_ms) - start)) -le $((CLOSE_LIMIT_MS + 4000)) ] || fail "the program still runs after $what"
    sleep 0.01
  done
  ended_ms=$(($(now_ms) - start))
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "the program ended with code $code after $what"
  [ "$ended_ms" -le "$CLOSE_LIMIT_MS" ] || fail "the program ended $ended_ms ms after $what (limit $CLOSE_LIMIT_MS)"
}
