#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the program needs.
# Does nothing slow when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libssl-dev openssl
  libjpeg-dev
  libgtest-dev libgmock-dev
  fonts-ipafont-gothic
  xvfb xauth openbox
  clang libclang-rt-dev
  libgl1-mesa-dev
  dpkg-dev file desktop-file-utils librsvg2-bin
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
