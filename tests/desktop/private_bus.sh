# shellcheck shell=bash
# Sourced by the desktop tests that need a session bus.

# rizuroz_private_bus SCRIPT [ARGUMENTS...]: unless already there, runs SCRIPT again under a
# session bus of its own and ends with its status, so that parallel tests never hear each
# other's programs. That bus, and the accessibility bus it may start on demand, keep their
# sockets in a folder of the test's own: with the user's HOME they would meet in the
# ~/.cache/at-spi that every test's bus shares.
rizuroz_private_bus() {
  [ -z "${RIZUROZ_PRIVATE_BUS:-}" ] || return 0
  command -v dbus-run-session >/dev/null 2>&1 || { echo "FAIL: dbus-run-session is missing (scripts/test installs dbus)" >&2; exit 1; }
  local private status=0
  private=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-bus.XXXXXX")
  mkdir -m 700 "$private/runtime"
  RIZUROZ_PRIVATE_BUS=1 HOME="$private" XDG_RUNTIME_DIR="$private/runtime" XDG_CACHE_HOME="$private/.cache" \
    dbus-run-session -- bash "$@" || status=$?
  rm -rf "$private"
  exit "$status"
}
