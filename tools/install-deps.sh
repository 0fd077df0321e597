#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Sondrel need.
# Quick when everything is already there: apt is only called for what is missing.
# Usage: tools/install-deps.sh [soak]   (soak: also the CPU stressor tools/soak.sh loads with)
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev libfontconfig-dev libxcb1-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-tools
  libturbojpeg0-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libcpp-httplib-dev nginx-light
  espeak-ng lame mpg123 sox
  fonts-dejavu-core fonts-liberation2
  xvfb xauth xdotool imagemagick x11-utils
  feh
  clang libclang-rt-14-dev
  dpkg-dev fakeroot file lintian desktop-file-utils appstream
  dbus-daemon dbus-bin playerctl openbox wmctrl
  weston qt6-wayland xwayland
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0
  audacious mpv pulseaudio pulseaudio-utils
  orca  # only the screen-reader session test speaks through it (to its log, no synthesiser)
)
# Only the soak loads the machine; the normal build and test path does without it.
[[ ${1:-} != soak ]] || packages+=(stress-ng)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
