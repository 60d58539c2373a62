#!/usr/bin/env bash
# Pictures of the plug-in's editor as a host shows it, with the demo mix playing so the meters move:
# starts a private X server with a window manager, opens the built bundle in the project's host
# program and writes docs/host-*.png (or into the folder given). Run scripts/build.sh first.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TORVEL_BUILD_DIR:-build}
out_dir=${1:-docs}
host="$build_dir/tools/host/TorvelHost"
bundle="$build_dir/Torvel_artefacts/Release/VST3/Torvel.vst3"
seconds=${TORVEL_SCREENSHOT_SECONDS:-3}

x_pid=
wm_pid=
display_file=$(mktemp)

cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -f "$display_file"
}
trap cleanup EXIT

# Xvfb writes the display number it picked once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
x_pid=$!
for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$display_file")"

# The framework's windows need a window manager to map and take the focus.
matchbox-window-manager -use_titlebar no &
wm_pid=$!
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

mkdir -p "$out_dir"

shoot() {
    local name=$1
    shift
    "$host" --editor "$bundle" --seconds "$seconds" --screenshot "$out_dir/$name.png" "$@"
}

# Presets chosen from the preset menu (a click on the display opens it; its rows are 28 pixels high
# from y 59, "Default" second, the other factory presets by name): one that compresses the demo mix
# hard in the Classic look, and one in the Vintage look.
classic_preset=(--click 384,32 --click 384,325)  # Drum Rooms Huuuuge
vintage_preset=(--click 384,32 --click 384,129)  # Bass Classic Compression

shoot host-classic "${classic_preset[@]}"
shoot host-vintage "${vintage_preset[@]}"
shoot host-info-panel "${classic_preset[@]}" --key i
shoot host-help-panel "${classic_preset[@]}" --click 96,32
