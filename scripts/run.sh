#!/usr/bin/env bash
# Builds the Release program and runs the main job (installs missing packages first).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install_deps.sh
cmake --preset release
cmake --build build/release -j "$(nproc)"
exec build/release/src/app/korvane offline --data-dir build/offline-data --scenario "$@"
