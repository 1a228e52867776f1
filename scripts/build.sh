#!/usr/bin/env bash
# Builds the page and the program (release preset: no tests, no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -f ui/package.json ]]; then
  (cd ui && npm ci --no-audit --no-fund && npm run build)
fi
cmake --preset release
cmake --build --preset release
