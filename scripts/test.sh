#!/usr/bin/env bash
# Builds the sanitizer test build and runs every test (installs missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset test
cmake --build build/test -j "$(nproc)"
# Each test gets 5 minutes. The longest, the offline scenario test, plays a new player's first session and
# then a returning player's match on the stepped clock in about 35 s, and bounds its own waits at 160 s.
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --timeout 300
