#!/usr/bin/env bash
# The style and lint checks; any finding fails. Steps, run in the order given (default: all):
#   clang-format  the native sources against .clang-format
#   prettier      the page and the browser flows against their .prettierrc.json
#   format        clang-format, then prettier
#   clang-tidy    the project's native sources (those in the compile database under src, tools,
#                 tests and bench), LINT_JOBS at a time
#   eslint        the page and the browser flows
# LINT_BUILD_DIR names the build folder whose compile_commands.json clang-tidy reads (configured
# here when missing); the page's and the browser flows' npm packages must be installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs="${LINT_JOBS:-4}"
build_dir="${LINT_BUILD_DIR:-build/lint}"

run_clang_format() {
  echo "== clang-format"
  git ls-files -z '*.cpp' '*.hpp' | xargs -0 -P "$jobs" -n 16 clang-format-14 --dry-run --Werror
}

run_prettier() {
  echo "== Prettier"
  (cd ui && npx prettier --check .)
  (cd tests/e2e && npx prettier --check .)
}

run_clang_tidy() {
  echo "== clang-tidy"
  if [[ ! -f "$build_dir/compile_commands.json" ]]; then
    # Only the compile commands are wanted, never a build; the desktop program's configure asks
    # for a built page, which a placeholder stands in for here.
    mkdir -p "$build_dir/page-placeholder"
    echo '<!doctype html>' > "$build_dir/page-placeholder/index.html"
    cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
      -DHOURLOOM_UI_DIST="$root/$build_dir/page-placeholder" >/dev/null
  fi
  # Headers are checked through the sources that include them; generated sources live in the build
  # folder and Windows sources need the MinGW build, so neither is in the pattern.
  run-clang-tidy-14 -p "$build_dir" -j "$jobs" -quiet "^$root/(src|tools|tests|bench)/" \
    2> >(grep -v -E 'warnings? (and [0-9]+ errors? )?generated|^Suppressed|^Use -header-filter|non-user code' >&2)
}

run_eslint() {
  echo "== ESLint"
  (cd ui && npx eslint --max-warnings=0 .)
  (cd tests/e2e && npx eslint --max-warnings=0 .)
}

steps=("$@")
(( ${#steps[@]} )) || steps=(format clang-tidy eslint)
for step in "${steps[@]}"; do
  case "$step" in
    clang-format) run_clang_format ;;
    prettier) run_prettier ;;
    format) run_clang_format; run_prettier ;;
    clang-tidy) run_clang_tidy ;;
    eslint) run_eslint ;;
    *) echo "lint: unknown step '$step' (clang-format, prettier, format, clang-tidy, eslint)" >&2; exit 2 ;;
  esac
done
echo "lint: clean (${steps[*]})"
