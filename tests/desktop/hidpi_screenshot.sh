#!/usr/bin/env bash
# The window at QT_SCALE_FACTOR=2 is the window at factor 1 at twice the size, and is
# drawn at device resolution. Each run picks the same fixture folder through the folder
# picker, which shows the root's breakdown, so the tree, the list and the chart are on screen.
# The screenshots stay in SCREENSHOT_DIR for a person to open:
#   rizuroz-scale1.png, rizuroz-scale2.png, rizuroz-scale2-halved.png, rizuroz-scale-diff.png
# Usage: hidpi_screenshot.sh PROGRAM SCREENSHOT_DIR
# shellcheck source=tests/desktop/x11.sh
source "$(dirname "$0")/x11.sh"
[ $# -eq 2 ] || fail "usage: hidpi_screenshot.sh PROGRAM SCREENSHOT_DIR"
program=$1
shots=$2
require_tools import convert compare identify truncate
mkdir -p "$shots"
rm -f "$shots"/rizuroz-scale*.png

# Pixels whose colours differ by more than this share of the full range count as different.
readonly FUZZ=25%
# Text antialiasing and one-device-pixel outlines differ between the two; little else may.
readonly MOST_DIFFERENT_PER_MILLE=25
# At least this many of the factor-2 pixels differ from any enlargement of factor 1's
# picture: the texts and edges were drawn anew, not scaled up.
readonly LEAST_SHARPER_PER_MILLE=2

# Sizes that the breakdown shows as distinct slices, a grouped one and loose files.
fixture="$work/fixture/root"
mkdir -p "$fixture"/{alpha,beta,gamma,delta/inner}
truncate -s 5M "$fixture/alpha/a.bin"
truncate -s 3M "$fixture/beta/b.bin"
truncate -s 1500K "$fixture/gamma/g.bin"
truncate -s 800K "$fixture/delta/inner/d.bin"
truncate -s 100K "$fixture/loose.txt"

# shoot SCALE: the window at that factor, with the fixture's breakdown, then ended.
shoot() {
  local scale=$1
  start_program env QT_SCALE_FACTOR="$scale" "$program"
  find_window Rizuroz
  check_client_size "$scale"
  pick_folder "$fixture" "$scale"
  settled_screenshot "$shots/rizuroz-scale$scale.png"
  click_exit_and_expect_success "$scale"
}

# differing FUZZ A B: how many pixels of A and B (of one size) differ by more than FUZZ.
differing() {
  local count
  count=$(compare -metric AE -fuzz "$1" "$2" "$3" null: 2>&1) || [ $? -eq 1 ] ||
    fail "compare failed on $2 and $3: $count"
  printf '%.0f' "$count"
}

start_xvfb
shoot 1
shoot 2

one="$shots/rizuroz-scale1.png"
two="$shots/rizuroz-scale2.png"
[ "$(identify -format '%wx%h' "$two")" = "$((2 * CLIENT_WIDTH))x$((2 * CLIENT_HEIGHT))" ] ||
  fail "factor 2 screenshot is $(identify -format '%wx%h' "$two")"

# Same picture: factor 2 averaged down to factor 1's size, against factor 1.
halved="$shots/rizuroz-scale2-halved.png"
convert "$two" -filter Box -resize 50% "$halved"
pixels=$((CLIENT_WIDTH * CLIENT_HEIGHT))
different=$(differing "$FUZZ" "$one" "$halved")
compare -fuzz "$FUZZ" "$one" "$halved" "$shots/rizuroz-scale-diff.png" 2>/dev/null || true
echo "factor 2 halved against factor 1: $different of $pixels pixels differ by more than $FUZZ"
[ $((different * 1000)) -le $((pixels * MOST_DIFFERENT_PER_MILLE)) ] ||
  fail "factor 2 is not factor 1's picture at twice the size: $different of $pixels pixels differ (see $shots/rizuroz-scale-diff.png)"

# Drawn at device resolution: factor 2 differs from every enlargement of factor 1.
for enlarge in "-sample 200%" "-filter Triangle -resize 200%"; do
  # shellcheck disable=SC2086 # the options are meant to split
  convert "$one" $enlarge "$work/enlarged.png"
  sharper=$(differing "$FUZZ" "$two" "$work/enlarged.png")
  echo "factor 2 against factor 1 enlarged ($enlarge): $sharper of $((4 * pixels)) pixels differ"
  [ $((sharper * 1000)) -ge $((4 * pixels * LEAST_SHARPER_PER_MILLE)) ] ||
    fail "factor 2 looks like factor 1 enlarged ($enlarge): only $sharper pixels differ"
done
echo "screenshots in $shots"
