#!/usr/bin/env bash
# Read only, nothing started: the real program, traced with strace, through a pick, a
# breakdown and Exit, with its home, its XDG folders and its temporary folder pointed at
# empty folders. It fails on any file opened for writing (X and D-Bus are reached through
# sockets, which are no files opened), on any file or folder made, renamed or removed, on any
# program started after the program's own (execve) or process forked, and on anything left
# in those folders. Run with "session-bus" under a session bus of its own, which the program
# must use; without, with no bus at all, where D-Bus would start one (dbus-launch).
# Usage: read_only.sh PROGRAM [session-bus]
set -euo pipefail
mode=${2:-no-session-bus}
if [ "$mode" = session-bus ]; then
  # shellcheck source=tests/desktop/private_bus.sh
  source "$(dirname "$0")/private_bus.sh"
  rizuroz_private_bus "$0" "$@"
fi
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
program=$1
[ -x "$program" ] || fail "no program at $program"
require_tools strace
case $mode in
  session-bus) [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "dbus-run-session gave no bus address" ;;
  no-session-bus) unset DBUS_SESSION_BUS_ADDRESS DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE AT_SPI_BUS_ADDRESS ;;
  *) fail "usage: read_only.sh PROGRAM [session-bus]" ;;
esac

# The picked folder: two subfolders, so that the root and "a" each have a breakdown.
sample=$work/sample
mkdir -p "$sample/a/a1" "$sample/a/a2" "$sample/c"
head -c 50000 /dev/zero >"$sample/a/a1/x.bin"
head -c 15000 /dev/zero >"$sample/a/a2/y.bin"
head -c 20000 /dev/zero >"$sample/c/z.bin"
# The program's own empty folders; its runtime folder holds no bus socket.
user=$work/user
folders=(home config cache data state runtime tmp)
for folder in "${folders[@]}"; do
  mkdir -m 700 -p "$user/$folder"
done

start_xvfb
trace=$work/strace.log
# Every call that starts a program or a process, opens, makes, renames or removes a file.
calls=execve,execveat,fork,vfork,clone,clone3,open,openat,openat2,creat,mkdir,mkdirat,mknod,mknodat
calls+=,rename,renameat,renameat2,unlink,unlinkat,rmdir,link,linkat,symlink,symlinkat,truncate,connect
start_program env HOME="$user/home" XDG_CONFIG_HOME="$user/config" XDG_CACHE_HOME="$user/cache" \
  XDG_DATA_HOME="$user/data" XDG_STATE_HOME="$user/state" XDG_RUNTIME_DIR="$user/runtime" TMPDIR="$user/tmp" \
  strace -f -qq -s 512 -o "$trace" -e trace="$calls" -e signal=none "$program"
find_window Rizuroz
pick_folder "$sample" 1
# The pick shows the root's breakdown; a subfolder's breakdown is one click on its node.
expand_root_node 1
click_until_region_changes 50 66 256 40 329 329 1 "the breakdown of \"a\""
click_exit_and_expect_success 1
[ -s "$trace" ] || fail "strace wrote no trace"

problems=$work/problems
: >"$problems"
# The program's own start is the first call traced; every other execve is a program started.
awk 'NR > 1 && /execve(at)?\(/' "$trace" | sed 's/^/started a program: /' >>"$problems"
# A fork, or a clone that makes a process rather than a thread.
grep -E '(^| )(fork|vfork)\(|clone3?\(' "$trace" | grep -v CLONE_THREAD | sed 's/^/made a process: /' >>"$problems" || true
# Opened for writing, whether it succeeded or not: a write that only failed here would not
# fail for another user.
grep -E '(open|openat|openat2|creat)\(' "$trace" | grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|O_TMPFILE|creat\(' |
  sed 's/^/opened for writing: /' >>"$problems" || true
# Made, renamed or removed: a failed try changes nothing (Qt asks whether a folder exists by
# trying to make it), a successful one does.
grep -E '(mkdir|mkdirat|mknod|mknodat|rename|renameat|renameat2|unlink|unlinkat|rmdir|link|linkat|symlink|symlinkat|truncate)\(' "$trace" |
  grep -E '\) += 0$' | sed 's/^/changed the file system: /' >>"$problems" || true
for folder in "${folders[@]}"; do
  find "$user/$folder" -mindepth 1 | sed "s|^|left in $folder: |" >>"$problems"
done
if [ "$mode" = session-bus ]; then
  # The bus that exists is the one used: the program connected to its socket.
  socket=$(sed -n 's/^unix:\(path\|abstract\)=\([^,;]*\).*/\2/p' <<<"$DBUS_SESSION_BUS_ADDRESS")
  [ -n "$socket" ] || fail "a bus address of a form this test does not read: $DBUS_SESSION_BUS_ADDRESS"
  grep -E 'connect\(' "$trace" | grep -qF "$socket" ||
    echo "never connected to the session bus at $DBUS_SESSION_BUS_ADDRESS" >>"$problems"
fi
if [ -s "$problems" ]; then
  cat "$problems" >&2
  fail "the program is not read only ($mode): $(wc -l <"$problems") findings above"
fi
echo "read only and nothing started ($mode): $(wc -l <"$trace") calls traced"
