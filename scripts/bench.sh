#!/usr/bin/env bash
# Runs the benchmarks on the built program: the native cold start against a bare WebKitGTK
# window, the draw animation's frames in WebKitGTK beside Chromium (pinned to two cores), the
# frame around the first name read aloud in the real shell, saving the large record in both
# engines, then the page benchmarks in Chromium, then the spreadsheet import and first render in
# WebKitGTK beside Chromium. Prints figures; asserts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

[[ -x build/tavlo && -x build/tavlo_automation ]] || scripts/build.sh
node bench/native/cold_start.mjs "$@"
node bench/frames.mjs
node bench/first-speech.mjs
node bench/save.mjs
if [[ -f bench/run.mjs ]]; then node bench/run.mjs; fi
node bench/spreadsheet-import.mjs
