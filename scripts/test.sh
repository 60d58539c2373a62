#!/usr/bin/env bash
# Installs the packages, builds everything and runs the whole test suite under CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=${TORVEL_JOBS:-$(nproc)}
build_dir=${TORVEL_BUILD_DIR:-build}
tsan_dir=${TORVEL_TSAN_BUILD_DIR:-build-tsan}
checked_dir=${TORVEL_CHECKED_BUILD_DIR:-build-checked}

# A checked build of the bundle (Debug, AddressSanitizer) for the end-to-end teardown test.
cmake -S . -B "$checked_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTORVEL_ASAN=ON -DTORVEL_BUILD_TESTS=OFF -DTORVEL_BUILD_BENCHMARKS=OFF
cmake --build "$checked_dir" --target Torvel_VST3 -j "$jobs"

scripts/build.sh -DTORVEL_CHECKED_VST3="$PWD/$checked_dir/Torvel_artefacts/Debug/VST3/Torvel.vst3"

# The state model's concurrency run, under ThreadSanitizer: a reported race fails it.
cmake -S . -B "$tsan_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTORVEL_TSAN=ON -DTORVEL_BUILD_BENCHMARKS=OFF
cmake --build "$tsan_dir" --target TorvelTests -j "$jobs"
ctest --test-dir "$tsan_dir" -R StateConcurrency --no-tests=error --output-on-failure
# The editor's parameter sync, hammered from host threads while editors open and close.
cmake --build "$tsan_dir" --target TorvelUiTests -j "$jobs"
ctest --test-dir "$tsan_dir" -R EditorParameterSync --no-tests=error --output-on-failure

# The interface tests drive real windows on X servers of their own and wait on real input: they run
# after the rest, fewer at a time, so that a loaded machine does not starve their event loops; one
# that a stalled X server or window manager fails is run again, up to three times in all.
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs" -LE "ui|e2e"
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "${TORVEL_UI_TEST_JOBS:-4}" -L "ui|e2e" \
      --repeat until-pass:3
