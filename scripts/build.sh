#!/usr/bin/env bash
# Configures and builds every target in Release into ./build (or $TORVEL_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TORVEL_BUILD_DIR:-build}
jobs=${TORVEL_JOBS:-$(nproc)}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build_dir" -j "$jobs"
