#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the checker
# needs. Packages that are already installed are skipped, so a second run is
# quick and needs no network.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fonts-liberation fonts-dejavu-core
  libcli11-dev nlohmann-json3-dev libtomlplusplus-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool xclip x11-utils imagemagick
  googletest wine64 zip
  chromium tidy
)

bash "$(dirname "$0")/install-packages.sh" "${packages[@]}"
