# shellcheck shell=bash
# Sourced by the tests that run as an unprivileged user ("nobody"): root passes every
# permission, so those tests switch user, and that user may not reach the checkout (a clone
# under a 0700 home or a mktemp -d folder) nor the build.

# rizuroz_copy_suite DEST: copies the desktop test scripts (and the virtual-screen script
# they source) into DEST, in the same layout, readable by anyone; prints the copy of the
# calling script.
rizuroz_copy_suite() {
  local dest=$1 here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  mkdir -p "$dest/tests" "$dest/scripts"
  cp -r "$here" "$dest/tests/desktop"
  cp "$here/../../scripts/xvfb.sh" "$dest/scripts/"
  chmod -R a+rX "$dest"
  echo "$dest/tests/desktop/$(basename "${BASH_SOURCE[1]}")"
}

# rizuroz_reachable_copy FILE DEST: FILE when "nobody" can run it, else a copy at DEST that
# anyone can run; prints which.
rizuroz_reachable_copy() {
  local file=$1 dest=$2
  if setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$file" 2>/dev/null; then
    echo "$file"
  else
    cp "$file" "$dest" && chmod 755 "$dest" && echo "$dest"
  fi
}
