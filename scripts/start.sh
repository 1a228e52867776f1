#!/usr/bin/env bash
# Builds everything (the page included) and opens the program's window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh
exec ./build/release/src/shell/hourloom
