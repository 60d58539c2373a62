#!/usr/bin/env bash
# Fresh machine to first sound: installs the packages, builds the plug-in and renders a demo mix
# through it into build/torvel-render.wav, printing the input and output levels.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
scripts/build.sh

build_dir=${TORVEL_BUILD_DIR:-build}
"$build_dir/tools/host/TorvelHost" "$build_dir/Torvel_artefacts/Release/VST3/Torvel.vst3" "$build_dir/torvel-render.wav"
