#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; does nothing when all are present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config python3
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev libqt6svg6 libgl-dev
    qt6-pdf-dev qt6-multimedia-dev qt6-image-formats-plugins gstreamer1.0-plugins-good qt6-webengine-dev
    libssl-dev libargon2-dev zlib1g-dev libpcre2-dev libjpeg-dev libzip-dev libcurl4-openssl-dev
    libfido2-dev libx11-dev libxtst-dev libkrb5-dev libcanberra-dev sound-theme-freedesktop
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    xvfb xauth openbox xdotool dbus dbus-bin util-linux locales fonts-wqy-microhei
    libxkbcommon-dev libxkbcommon-x11-dev xkb-data x11-xkb-utils
    clang-14 libclang-rt-14-dev llvm-14 lld
    wamerican wngerman
    libxss-dev trayer
    desktop-file-utils libxml2-utils
    nginx-full apache2 apache2-utils
)

missing=()
for package in "${packages[@]}"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
