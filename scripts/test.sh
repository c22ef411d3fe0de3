#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (installs missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset test
cmake --build build/test -j "$(nproc)"
# Each test gets 15 minutes: the offline scenario test plays a whole first session (about seven).
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 900
