#!/usr/bin/env bash
# Builds the program (the page included; no tests, no benchmarks) and opens its window. Needs only
# what install-deps.sh installs without --test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/release/src/shell/hourloom
