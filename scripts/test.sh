#!/usr/bin/env bash
# Installs what the tests need, then checks and tests everything, in this order: format (C++ and
# Prettier), clang-tidy, ESLint, the page build, the program alone as start.sh builds it (with
# googletest hidden), the native tests (the ci build with every warning an error, then
# AddressSanitizer + UndefinedBehaviorSanitizer), the Windows core under Wine, page logic (Vitest),
# browser flows (Chromium), and a bounded fuzz run. The first failure stops it.
# HOURLOOM_BUILD_JOBS sets the parallelism (CI: every core; elsewhere 4, the machine is shared).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${HOURLOOM_BUILD_JOBS:-$([[ ${CI:-} == true ]] && nproc || echo 4)}
export HOURLOOM_BUILD_JOBS=$jobs LINT_JOBS=$jobs CMAKE_BUILD_PARALLEL_LEVEL=$jobs

timings=()
step() {  # <name> <command...>
  local name=$1 start=$SECONDS
  shift
  echo "===== $name"
  "$@"
  timings+=("$(printf '%5d s  %s' $((SECONDS - start)) "$name")")
}
report() { printf '%s\n' "===== step times" "${timings[@]}"; }
trap report EXIT

step "dependencies" bash scripts/install-deps.sh --test
npm_packages() {
  (cd ui && npm ci --no-audit --no-fund)
  (cd tests/e2e && npm ci --no-audit --no-fund)
}
step "npm packages" npm_packages

step "format check" bash scripts/lint.sh format
step "clang-tidy" env LINT_BUILD_DIR=build/lint bash scripts/lint.sh clang-tidy
step "ESLint" bash scripts/lint.sh eslint
step "page build" bash -c 'cd ui && npm run build'

# What start.sh builds, with googletest hidden from CMake: the program needs no test package.
program_alone() {
  cmake --preset release -B build/program-alone -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  cmake --build build/program-alone
}
step "program alone (as start.sh builds it, without googletest)" program_alone

native() {  # <preset>: configure, build, run its tests
  cmake --preset "$1"
  cmake --build --preset "$1"
  ctest --preset "$1" -j "$jobs"
}
step "native tests (ci build)" native ci
step "native tests (asan)" native asan
step "Windows core under Wine" bash -c 'bash scripts/build-windows.sh && bash scripts/test-windows.sh'

step "Vitest" bash -c 'cd ui && npm test'
step "browser flows" bash -c 'cd tests/e2e && HOURLOOM_IPC="$PWD/../../build/ci/tools/hourloom-ipc" npm test'
step "fuzz" bash scripts/fuzz.sh
echo "test: all passed"
