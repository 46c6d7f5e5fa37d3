#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test layer:
# C++ units (ctest), JS units, browser end-to-end in Chromium and in WebKitGTK, shell end-to-end
# (Xvfb + openbox), the install/package check, and lint (clang-format, ESLint).
# Layers run side by side in lanes (each layer's output is printed whole when it ends, with its own
# summary); ends with one summary line "N passed, N failed".
set -uo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh --test || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }
if ! scripts/build.sh; then echo "build failed"; echo "0 passed, 1 failed"; exit 1; fi

LOG_DIR="$(mktemp -d)"
trap 'rm -rf "$LOG_DIR"' EXIT
total_pass=0
total_fail=0
failed_layers=()

# node --test summaries: "# pass N" / "# fail N"
count_node() {
  local log=$1 p f
  p=$(grep -E '^# pass [0-9]+' "$log" | tail -1 | awk '{print $3}')
  f=$(grep -E '^# fail [0-9]+' "$log" | tail -1 | awk '{print $3}')
  echo "${p:-0} ${f:-0}"
}

# Runs one layer into its log; its exit code goes beside the log. Layer names are file-name safe.
run_layer() {
  local name=$1 kind=$2; shift 2
  local log="$LOG_DIR/$name.log"
  echo "$kind" >"$LOG_DIR/$name.kind"
  "$@" >"$log" 2>&1
  echo $? >"$LOG_DIR/$name.rc"
}

# Prints a finished layer and adds its counts.
report_layer() {
  local name=$1 log="$LOG_DIR/$1.log" kind rc p f
  kind=$(cat "$LOG_DIR/$name.kind"); rc=$(cat "$LOG_DIR/$name.rc" 2>/dev/null || echo 1)
  echo "=== $name"
  cat "$log"
  if [[ $kind == node ]]; then
    read -r p f < <(count_node "$log")
  else # ctest: "N% tests passed, M tests failed out of T"
    local line t
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    f=${f:-0}; t=${t:-0}; p=$((t - f))
  fi
  if [[ $rc -ne 0 && ${f:-0} -eq 0 ]]; then f=1; fi  # a crashed runner counts as a failure
  total_pass=$((total_pass + p)); total_fail=$((total_fail + f))
  if [[ $rc -ne 0 ]]; then failed_layers+=("$name"); fi
  echo "--- $name: $p passed, $f failed"
}

# A lane runs its layers one after the other; lanes run at the same time. The shell layer has a
# lane of its own: its windows, timings and openbox must not share the CPU with a second Xvfb
# lane's browsers more than the two cores allow.
lane() {
  while (($#)); do
    local layer=$1; shift
    IFS='|' read -r name kind cmd <<<"$layer"
    # shellcheck disable=SC2086  # the command is a word list
    run_layer "$name" "$kind" $cmd
  done
}

# WebKit's page tests, the longest layer, in eighths (node's own split of the files) that either
# lane takes from one queue once its own layers are done: how long Chromium's and the shell's
# layers take depends on the machine, and the lanes end within a part of each other so. On two
# cores each browser layer runs one file at a time.
WEBKIT_PARTS=8
WEBKIT_QUEUE="$LOG_DIR/webkit-next"
echo 1 >"$WEBKIT_QUEUE"
webkit_part_name() { echo "browser-e2e-webkit-$1"; }
take_webkit_part() {
  # shellcheck disable=SC2016  # expanded by the inner shell
  flock "$WEBKIT_QUEUE" bash -c 'n=$(cat "$1"); echo $((n + 1)) >"$1"; echo "$n"' _ "$WEBKIT_QUEUE"
}
webkit_parts() {
  local part
  while part=$(take_webkit_part) && ((part <= WEBKIT_PARTS)); do
    run_layer "$(webkit_part_name "$part")" node env TAVLO_E2E_ENGINE=webkit node --test --test-shard="$part/$WEBKIT_PARTS" e2e/
  done
}

LANE_UNITS=("c++-units|ctest|ctest --test-dir build --output-on-failure -j$(nproc)"
  "js-units|node|node --test web/test/ tests/shell-scripts/"
  "lint|node|scripts/lint.sh")
LANE_BROWSERS=("browser-e2e-chromium|node|node --test e2e/")
LANE_SHELL=()
if compgen -G "tests/shell/*.test.mjs" >/dev/null; then
  LANE_SHELL+=("shell-e2e|node|node --test --test-concurrency=1 --test-timeout=600000 tests/shell/")
fi
if compgen -G "tests/install/*.test.mjs" >/dev/null; then
  LANE_SHELL+=("install|node|node --test --test-concurrency=1 tests/install/")
fi

started=$(date +%s)
(lane "${LANE_UNITS[@]}" "${LANE_BROWSERS[@]}"; webkit_parts) &
lane_browsers=$!
(lane "${LANE_SHELL[@]}"; webkit_parts) &
lane_shell=$!
wait "$lane_browsers" "$lane_shell"

WEBKIT_LAYERS=()
for ((part = 1; part <= WEBKIT_PARTS; part++)); do WEBKIT_LAYERS+=("$(webkit_part_name "$part")"); done
for name in "${LANE_UNITS[@]%%|*}" "${LANE_BROWSERS[@]%%|*}" "${WEBKIT_LAYERS[@]}" "${LANE_SHELL[@]%%|*}"; do report_layer "$name"; done
echo "layers took $(($(date +%s) - started)) s"

if ((${#failed_layers[@]})); then echo "failed layers: ${failed_layers[*]}"; fi
echo "$total_pass passed, $total_fail failed"
[[ $total_fail -eq 0 && ${#failed_layers[@]} -eq 0 ]]
