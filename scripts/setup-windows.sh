#!/usr/bin/env bash
# Installs the Debian packages that cross-building the program for Windows and testing it under
# Wine need. Does nothing slow when everything is already present.
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  cmake ninja-build ccache make perl dpkg-dev curl
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  googletest
  wine64 wine icoutils librsvg2-bin nsis zip
  xvfb xauth x11-utils openbox wmctrl unzip fonts-ipafont-gothic
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
