#!/usr/bin/env bash
# Installs what the build needs (Debian packages), builds with every core and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/install-packages.sh

build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j"$(nproc)"
cd "$build_dir"
ctest --output-on-failure -j"$(nproc)"
