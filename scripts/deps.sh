#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Quick when everything is present: one dpkg-query, no network.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl1 libegl-mesa0 libopenal-dev libvorbis-dev
  libstb-dev libfreetype-dev libluajit-5.1-dev libpcre2-dev libvlc-dev vlc-plugin-base ffmpeg
  libpugixml-dev rapidjson-dev libcairo2-dev libspng-dev
  fonts-misaki fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev python3 zenity
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = "installed" ] || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "error: need root or sudo to install: ${missing[*]}" >&2; exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
