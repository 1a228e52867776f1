#!/usr/bin/env bash
# Installs what the tests need, builds everything and runs every test: native (CTest, including
# the desktop smoke test under Xvfb), page logic (Vitest) and browser flows (Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --test
bash scripts/build.sh

ctest --preset release
# The Windows core, cross-compiled, with its native tests under Wine.
bash scripts/build-windows.sh && bash scripts/test-windows.sh
(cd ui && npm test)
(cd tests/e2e && npm ci --no-audit --no-fund && npm test)
