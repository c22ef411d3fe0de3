#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (installs missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset test
cmake --build build/test -j "$(nproc)"
# Each test gets 20 minutes: the offline scenario test plays a new player's first session and then a
# returning player's match (about twelve).
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 1200
