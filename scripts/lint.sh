#!/usr/bin/env bash
# The lint layer: each check is one test, passed or failed, reported as "# pass N" / "# fail N"
# like node --test so scripts/test.sh counts it the same way.
set -uo pipefail
cd "$(dirname "$0")/.."

pass=0
fail=0
check() {
  local name=$1; shift
  if "$@"; then
    echo "ok - $name"; pass=$((pass + 1))
  else
    echo "not ok - $name"; fail=$((fail + 1))
  fi
}

# All C++ (and the one C helper) as .clang-format lays it out.
cxx_formatted() {
  local files
  mapfile -t files < <(find src tools tests bench -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.c' -o -name '*.h' \) | sort)
  ((${#files[@]})) || { echo "no C++ sources found"; return 1; }
  clang-format --dry-run --Werror "${files[@]}"
}

# Targets name their sources one by one; a C++ file no target names would silently not be built.
cxx_sources_listed() {
  local missing=0 file
  while read -r file; do
    grep -qF "$file" CMakeLists.txt || { echo "$file is in no target of CMakeLists.txt"; missing=1; }
  done < <(find src tools tests/unit -type f -name '*.cpp' | sort)
  return $missing
}

check "clang-format" cxx_formatted
check "every C++ source in a target" cxx_sources_listed

# Every JavaScript file by eslint.config.js, with ESLint from package.json's dev tools.
check "eslint" npx --no-install eslint --max-warnings=0 .

echo "# pass $pass"
echo "# fail $fail"
((fail == 0))
