#!/usr/bin/env bash
# Re-fetches the four embedded typefaces from their published npm packages and checks them
# against the checksums of the committed files. The build never runs this: it uses the files
# committed beside this script.
#   fetch-fonts.sh           fetch, verify and copy into this folder
#   fetch-fonts.sh --check   only verify the files already in this folder
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

montserrat_pkg="@expo-google-fonts/montserrat@0.4.2"
jost_pkg="@expo-google-fonts/jost@0.4.2"

# target file, package, path inside the package, sha256
fonts=(
  "MontserratMedium.ttf|$montserrat_pkg|500Medium/Montserrat_500Medium.ttf|cd161cba3a3cdcf68ad721920fcd164c87e7b7cc9e6bad510278c3fa378d91d2"
  "MontserratLight.ttf|$montserrat_pkg|300Light/Montserrat_300Light.ttf|963d772c9c44b3c401b257d693ad26006fc7bd54215957d51356b40e36353f84"
  "MontserratBold.ttf|$montserrat_pkg|700Bold/Montserrat_700Bold.ttf|7fa93d7daa5c2f881a6727229c211782de6b76008fbd6346b3d7664e8fc83f43"
  "JostBlack.ttf|$jost_pkg|900Black/Jost_900Black.ttf|c5af309532d111a8107b68379034994af6f12ae148fee6bdb5bbc379f9e9fbd0"
)

verify() { # file, expected sha256
  local actual
  actual="$(sha256sum "$1" | cut -d' ' -f1)"
  if [[ "$actual" != "$2" ]]; then
    echo "checksum mismatch: $1 ($actual, expected $2)" >&2
    return 1
  fi
}

if [[ "${1:-}" == "--check" ]]; then
  status=0
  for entry in "${fonts[@]}"; do
    IFS='|' read -r target _ _ sum <<<"$entry"
    verify "$here/$target" "$sum" || status=1
  done
  [[ $status -eq 0 ]] && echo "all fonts match"
  exit $status
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

unpacked=()
for entry in "${fonts[@]}"; do
  IFS='|' read -r target pkg inner sum <<<"$entry"
  dir="$work/$(echo "$pkg" | tr '@/' '__')"
  if [[ ! -d "$dir" ]]; then
    mkdir -p "$dir"
    tarball="$(cd "$work" && npm pack --silent "$pkg" | tail -n 1)"
    tar -xzf "$work/$tarball" -C "$dir"
  fi
  verify "$dir/package/$inner" "$sum"
  unpacked+=("$dir/package/$inner|$here/$target")
done

# Copy only after every file has passed, so a bad download changes nothing here.
for pair in "${unpacked[@]}"; do
  IFS='|' read -r from to <<<"$pair"
  cp "$from" "$to"
done
echo "fonts fetched and verified"
