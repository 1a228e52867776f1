#!/usr/bin/env bash
# The style and lint checks, in order: C++ format, clang-tidy, ESLint, Prettier. Any finding fails.
# LINT_BUILD_DIR names the build folder whose compile_commands.json clang-tidy reads (configured
# here when missing); the page's and the browser flows' npm packages must be installed.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${LINT_JOBS:-4}"
build_dir="${LINT_BUILD_DIR:-build/lint}"
mapfile -t cxx_files < <(git ls-files '*.cpp' '*.hpp')

echo "== clang-format"
clang-format-14 --dry-run --Werror "${cxx_files[@]}"

echo "== clang-tidy"
if [[ ! -f "$build_dir/compile_commands.json" ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
fi
# Headers are checked through the sources that include them; Windows sources need the MinGW build.
printf '%s\n' "${cxx_files[@]}" | grep '\.cpp$' | grep -v '/windows/' |
  xargs -P "$jobs" -n 4 clang-tidy-14 -p "$build_dir" --quiet 2> >(grep -v -E 'warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter|non-user code' >&2)

echo "== ESLint"
(cd ui && npx eslint --max-warnings=0 .)
(cd tests/e2e && npx eslint --max-warnings=0 .)

echo "== Prettier"
(cd ui && npx prettier --check .)
(cd tests/e2e && npx prettier --check .)
echo "lint: clean"
