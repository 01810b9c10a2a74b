#!/usr/bin/env bash
# Installs the Debian packages the launcher, its demo and its tests need; skips the work when all are present.
set -euo pipefail
packages=(
  build-essential cmake pkg-config clang-format git
  clang libclang-rt-14-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev zlib1g-dev libminizip-dev
  libgtest-dev libgmock-dev
  xvfb xauth xdotool x11-utils imagemagick
  nginx-light zip unzip python3 curl bc
  libsodium-dev libssl-dev nlohmann-json3-dev minisign aria2
  fonts-wqy-microhei
  wine wine64 g++-mingw-w64-x86-64-posix autoconf automake libtool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
