# Sourced by the other scripts: installs the Debian packages the build and the tests need,
# only those that are missing, with sudo when not root.
RIZUROZ_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgtest-dev libgmock-dev
  xvfb xauth x11-utils xdotool imagemagick
  fonts-ipafont-gothic fonts-dejavu-core
  desktop-file-utils appstream dpkg-dev file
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

rizuroz_configure_build() {
  local build_dir=$1
  shift
  local generator=()
  if [ ! -f "$build_dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S "$RIZUROZ_ROOT" -B "$build_dir" "${generator[@]}" "$@" &&
    cmake --build "$build_dir" --parallel "$(nproc)"
}
