#!/usr/bin/env bash
# The Debian package built by CPack: named rizuroz, depending on the Qt 6 libraries and the
# fonts, on Qt's Wayland plugin and on no build tool, holding the program, its manual page, changelog and copyright
# file, desktop entry, icons and metainfo under /usr and nothing else; lintian reports
# neither error nor warning on it; extracted with dpkg-deb -x, its program passes the same
# real-window check as the built one.
# Usage: package.sh BUILD_DIR
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 1 ] || fail "usage: package.sh BUILD_DIR"
build=$1
require_tools cpack dpkg-deb dpkg-shlibdeps file lintian

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
debs=("$work"/package/rizuroz_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one rizuroz_*.deb, found: ${debs[*]}"
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

[ "$(dpkg-deb -f "$deb" Package)" = rizuroz ] || fail "package name is '$(dpkg-deb -f "$deb" Package)'"
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 fonts-ipafont-gothic fonts-dejavu-core qt6-wayland; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
done
build_tool='(^|, )([a-z0-9.+-]+-dev|build-essential|cmake|ninja-build|gcc[a-z0-9.-]*|g\+\+[a-z0-9.-]*|pkg-config|dpkg-dev|xvfb|xdotool)( |,|$)'
if grep -Eo "$build_tool" <<<"$depends"; then
  fail "Depends names a build or test tool"
fi

expected_files=(
  ./usr/bin/rizuroz
  ./usr/share/man/man1/rizuroz.1.gz
  ./usr/share/doc/rizuroz/changelog.gz
  ./usr/share/doc/rizuroz/copyright
  ./usr/share/applications/org.example.rizuroz.desktop
  ./usr/share/metainfo/org.example.rizuroz.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/rizuroz.svg
)
for size in 16 32 48 64 128 256; do
  expected_files+=("./usr/share/icons/hicolor/${size}x${size}/apps/rizuroz.png")
done
dpkg-deb --fsys-tarfile "$deb" | tar -t >"$work/entries"
echo "contents:"
sed 's/^/  /' "$work/entries"
grep -v '/$' "$work/entries" | sort >"$work/files"
printf '%s\n' "${expected_files[@]}" | sort >"$work/expected-files"
diff -u "$work/expected-files" "$work/files" || fail "the package's files differ from the expected list"
# Folders only as far as they lead to those files.
for file in "${expected_files[@]}"; do
  folder=$(dirname "$file")
  while [ "$folder" != . ]; do
    echo "$folder/"
    folder=$(dirname "$folder")
  done
done | sort -u >"$work/expected-folders"
grep '/$' "$work/entries" | grep -vx './' | sort >"$work/folders"
extra=$(comm -23 "$work/folders" "$work/expected-folders")
[ -z "$extra" ] || fail "the package has other folders: $extra"

# Lintian at its default level: informational tags may stay, errors and warnings may not.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
if grep -E '^[EW]: ' "$work/lintian.log"; then
  fail "lintian reports errors or warnings"
fi
echo "lintian: no error, no warning"

root="$work/root"
dpkg-deb -x "$deb" "$root"
file -b "$root/usr/bin/rizuroz" | grep -q '^ELF .* executable' || fail "usr/bin/rizuroz: $(file -b "$root/usr/bin/rizuroz")"
start_xvfb
real_window_check "$root/usr/bin/rizuroz"
echo "package contents, dependencies and packaged program as expected"
