#!/usr/bin/env bash
# `cmake --install` into a temporary root: the desktop entry passes desktop-file-validate,
# the metainfo passes appstreamcli (alone and with the tree it describes), and the entry's
# program and icon are installed, the icon at every hicolor size and as scalable SVG.
# Usage: install_validate.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
[ $# -eq 1 ] || { echo "usage: install_validate.sh BUILD_DIR" >&2; exit 2; }
build=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/rizuroz-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate appstreamcli file; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/test installs it)"
done

root="$work/root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
share="$root/usr/share"
entry="$share/applications/org.example.rizuroz.desktop"
metainfo="$share/metainfo/org.example.rizuroz.metainfo.xml"
[ -f "$entry" ] || fail "no desktop entry at ${entry#"$root"}"
[ -f "$metainfo" ] || fail "no metainfo at ${metainfo#"$root"}"

# Not even a hint (two main categories would give one).
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net --strict "$root" || fail "appstreamcli validate-tree"

key() {
  sed -n "s/^$1=//p" "$entry"
}
[ "$(key Name)" = Rizuroz ] || fail "Name is '$(key Name)'"
if [ -z "$(key Comment)" ] || [ -z "$(key 'Comment\[ja\]')" ]; then
  fail "an English and a Japanese comment are needed"
fi
[ "$(key Categories)" = "System;Filesystem;" ] || fail "Categories are '$(key Categories)'"
program=$(key Exec)
[ -x "$root/usr/bin/$program" ] || fail "Exec '$program' is not installed in bin/"
icon=$(key Icon)
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}px icon at ${png#"$root"}"
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "${png#"$root"}: $(file -b "$png")"
done
svg="$share/icons/hicolor/scalable/apps/$icon.svg"
[ -f "$svg" ] || fail "no scalable icon at ${svg#"$root"}"
file -b "$svg" | grep -q SVG || fail "${svg#"$root"}: $(file -b "$svg")"
echo "installed desktop entry, metainfo and icons are valid"
