#!/usr/bin/env bash
# docs/colour/dock-screenshot.sh BUILD_DIR PICTURES_DIR OUT.png
# Photographs the Dock stand-in of BUILD_DIR showing the Trash pictures of
# PICTURES_DIR (copied over its bundle's resources), in a private view of its own
# (scripts/sandbox: own pid space) on a virtual display.
set -euo pipefail
build=$(realpath "$1") pictures=$(realpath "$2") out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")/../.." && pwd)
view=$(mktemp -d)
xvfb_pid="" dock_pid=""
cleanup() {
  [ -n "$dock_pid" ] && { kill "$dock_pid" 2>/dev/null || true; wait "$dock_pid" 2>/dev/null || true; }
  [ -n "$xvfb_pid" ] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf -- "$view"
}
trap cleanup EXIT
QV_BUILD_DIR=$build "$here/scripts/sandbox" "$view" -- true
cp -- "$pictures"/*.png "$view/System/Library/CoreServices/Dock.app/Contents/Resources/"
number_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do grep -q . "$number_file" && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$number_file")"
rm -f -- "$number_file"
QV_BUILD_DIR=$build "$here/scripts/sandbox" "$view" -- /System/Library/CoreServices/Dock.app/Contents/MacOS/Dock &
dock_pid=$!
for _ in $(seq 300); do xdotool search --name '^Dock$' >/dev/null 2>&1 && break; sleep 0.1; done
sleep 2  # let it paint
import -window "$(xdotool search --name '^Dock$' | head -n 1)" "$out"
