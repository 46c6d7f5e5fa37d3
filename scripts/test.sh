#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test layer:
# C++ units (ctest), JS units, browser end-to-end (Chromium), shell end-to-end (Xvfb + openbox),
# the install/package check, and lint (clang-format, ESLint). Ends with one summary line "N passed, N failed".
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

run_layer() {
  local name=$1 kind=$2; shift 2
  local log="$LOG_DIR/$name.log" rc p f
  echo "=== $name"
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  if [[ $kind == node ]]; then
    read -r p f < <(count_node "$log")
  else # ctest: "N% tests passed, M tests failed out of T"
    local line
    line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    local t; t=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    f=${f:-0}; t=${t:-0}; p=$((t - f))
  fi
  if [[ $rc -ne 0 && ${f:-0} -eq 0 ]]; then f=1; fi  # a crashed runner counts as a failure
  total_pass=$((total_pass + p)); total_fail=$((total_fail + f))
  if [[ $rc -ne 0 ]]; then failed_layers+=("$name"); fi
  echo "--- $name: $p passed, $f failed"
}

run_layer "c++ units" ctest ctest --test-dir build --output-on-failure -j"$(nproc)"
run_layer "js units" node node --test web/test/ tests/shell-scripts/
run_layer "browser e2e" node node --test e2e/
if compgen -G "tests/shell/*.test.mjs" >/dev/null; then
  run_layer "shell e2e" node node --test --test-concurrency=1 tests/shell/
fi
if compgen -G "tests/install/*.test.mjs" >/dev/null; then
  run_layer "install" node node --test --test-concurrency=1 tests/install/
fi

run_layer "lint" node scripts/lint.sh

if ((${#failed_layers[@]})); then echo "failed layers: ${failed_layers[*]}"; fi
echo "$total_pass passed, $total_fail failed"
[[ $total_fail -eq 0 && ${#failed_layers[@]} -eq 0 ]]
