# shellcheck shell=bash
# Sourced by the Exit-motion tests, which define `fail`.

# await_exit_try TRY WHERE SECONDS: after a click on Exit, waits up to SECONDS for the program
# ($program_pid) to end. An end with code 0 adds one to $ended; a program still running is
# ended and the try counts as lost. Either way the try is reported with WHERE.
await_exit_try() {
  local try=$1 where=$2 seconds=$3 code=0
  local deadline=$((SECONDS + seconds))
  while kill -0 "$program_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "try $try ($where): the program still runs $seconds s after the click"
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  else
    wait "$program_pid" || code=$?
    [ "$code" -eq 0 ] || fail "the program ended with code $code after Exit (try $try)"
    ended=$((ended + 1))
    echo "try $try ($where): the program ended"
  fi
  program_pid=""
}
