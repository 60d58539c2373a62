#!/usr/bin/env bash
# Runs a test binary as the unprivileged user "nobody": the superuser ignores write permissions, so
# tests of read-only files only mean something without it. The binary is copied to a folder that
# user can reach, since the build tree may not be.
set -euo pipefail

binary=$1
shift

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$binary" "$work/"

cd "$work"
exec setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$work" "$work/$(basename "$binary")" "$@"
