#!/usr/bin/env bash
# Installs what building and testing Torvel needs on Debian bookworm.
set -euo pipefail

packages=(
    cmake ninja-build pkg-config g++
    juce-modules-source
    libgtest-dev libbenchmark-dev libhwy-dev
    lsp-plugins-lv2
    xvfb matchbox-window-manager xdotool x11-apps x11-utils imagemagick
    fonts-dejavu-core
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
