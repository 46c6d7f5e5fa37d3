#!/usr/bin/env bash
# One configure + build: the web files, the embedded table, the shell and its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${TAVLO_BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
