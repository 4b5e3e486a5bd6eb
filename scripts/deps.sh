# Sourced by the other scripts: installs the Debian packages the build and the tests need,
# only those that are missing, with sudo when not root.
# Settings every script honours:
#   RIZUROZ_BUILD_DIR  the build folder (default: build/ in the source tree)
#   RIZUROZ_JOBS       the most build jobs (and test processes) at once (default: nproc)
# What building the program needs, with the fonts its window uses and Qt's Wayland plugin,
# so that it runs natively on a Wayland session.
RIZUROZ_BUILD_PACKAGES=(
  build-essential cmake ninja-build pkg-config qt6-base-dev libicu-dev
  fonts-ipafont-gothic fonts-dejavu-core qt6-wayland
)
# The X desktop tests' window manager, its maximise request (wmctrl) and clipboard reader.
# The Wayland tests: a headless compositor with its X server, its screenshot and key tools,
# and what the test's own virtual-pointer client is built with; KWin with its virtual output,
# its title bars (Breeze) and the protocol of its fake input, which that client speaks there.
# The accessibility tests: the desktop's accessibility bus, its Python client and the screen
# reader Orca (it brings speech-dispatcher along; the test has it speak nothing aloud).
RIZUROZ_DESKTOP_TEST_PACKAGES=(
  openbox xclip wmctrl
  sway xwayland grim wtype libwayland-dev libwayland-bin
  kwin-wayland kwin-style-breeze plasma-wayland-protocols
  dbus at-spi2-core python3-pyatspi orca
)
# What scripts/run needs on a machine without a display: a virtual screen and a way to
# photograph the window on it.
RIZUROZ_HEADLESS_PACKAGES=(xvfb xdotool imagemagick)
# Everything: the build, the tests, the desktop and package checks.
RIZUROZ_PACKAGES=(
  "${RIZUROZ_BUILD_PACKAGES[@]}" "${RIZUROZ_HEADLESS_PACKAGES[@]}"
  libgtest-dev libgmock-dev xauth x11-utils
  desktop-file-utils appstream dpkg-dev file lintian python3
  "${RIZUROZ_DESKTOP_TEST_PACKAGES[@]}"
  libfuse3-dev fuse3
  e2fsprogs xfsprogs btrfs-progs
  # The read-only test's system-call tracer.
  strace
)

rizuroz_install_missing() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "error: packages missing (${missing[*]}) and neither root nor sudo is available." >&2
      echo "Install them with your package manager, then run this again." >&2
      return 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || { echo "error: apt-get update failed" >&2; return 1; }
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" ||
    { echo "error: apt-get install failed for: ${missing[*]}" >&2; return 1; }
}

RIZUROZ_BUILD_DIR=${RIZUROZ_BUILD_DIR:-$RIZUROZ_ROOT/build}
RIZUROZ_JOBS=${RIZUROZ_JOBS:-$(nproc)}
if ! [[ $RIZUROZ_JOBS =~ ^[1-9][0-9]*$ ]]; then
  echo "error: RIZUROZ_JOBS must be a positive whole number, not '$RIZUROZ_JOBS'" >&2
  exit 2
fi

# rizuroz_configure_build TARGET [CMAKE_ARGUMENTS...]: configures $RIZUROZ_BUILD_DIR and
# builds TARGET there ("all" for everything).
rizuroz_configure_build() {
  local target=$1
  shift
  local generator=()
  if [ ! -f "$RIZUROZ_BUILD_DIR/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$RIZUROZ_ROOT" -B "$RIZUROZ_BUILD_DIR" "${generator[@]}" "$@" &&
    cmake --build "$RIZUROZ_BUILD_DIR" --target "$target" --parallel "$RIZUROZ_JOBS"
}
