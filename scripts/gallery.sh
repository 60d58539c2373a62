#!/usr/bin/env bash
# Refreshes the widget and editor pictures in docs/ui from the gallery tests (after scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TORVEL_BUILD_DIR:-build}
mkdir -p docs/ui
TORVEL_GALLERY_DIR="$PWD/docs/ui" ctest --test-dir "$build_dir" -R Gallery --output-on-failure
