#!/usr/bin/env bash
# Installs what is missing, builds, and launches Tavlo on this desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "Tavlo needs a graphical desktop: no DISPLAY or WAYLAND_DISPLAY is set." >&2
  echo "Run this command from a terminal inside your desktop session (or set DISPLAY, e.g. DISPLAY=:0)." >&2
  exit 2
fi
scripts/setup.sh
scripts/build.sh
exec build/tavlo
