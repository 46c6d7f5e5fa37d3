#!/usr/bin/env bash
# Installs what building, running and testing Tavlo need on Debian 12, then the npm dev tools.
# Safe to run again: apt skips what is present, npm ci only when the lock changed.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_PKGS=(cmake g++ make pkg-config libgtk-3-dev libwebkit2gtk-4.1-dev libbrotli-dev
  nlohmann-json3-dev libgtest-dev libespeak-ng-dev librsvg2-bin libsqlite3-dev)
RUN_PKGS=(fonts-noto-cjk fonts-noto-color-emoji espeak-ng-data)
TEST_PKGS=(xvfb openbox xdotool x11-utils x11-xserver-utils xserver-xorg-video-dummy xserver-xorg-core
  imagemagick sqlite3 dbus-daemon at-spi2-core libatspi2.0-dev chromium webkit2gtk-driver fonts-noto-cjk desktop-file-utils appstream dpkg-dev file clang-format
  shared-mime-info libxtst-dev)

want=("${BUILD_PKGS[@]}" "${RUN_PKGS[@]}")
# Node.js builds the pages; Debian's own is used only where none is installed yet.
command -v node >/dev/null && command -v npm >/dev/null || want+=(nodejs npm)
if [[ "${1:-}" == "--test" ]]; then want+=("${TEST_PKGS[@]}"); fi

missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Several checkouts may set up at once; apt takes one at a time.
  flock /var/lock/tavlo-setup.lock sh -c 'apt-get update -qq &&
    apt-get install -y -qq --no-install-recommends "$@" >/dev/null' apt "${missing[@]}"
fi

# The dev tools (esbuild, playwright-core, selenium-webdriver, fake timers, eslint) come from npm;
# node_modules is rebuilt when the lock changes.
stamp=node_modules/.tavlo-lock
if [[ ! -f "$stamp" ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
