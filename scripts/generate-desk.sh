#!/usr/bin/env bash
# Regenerates the onboarding desk set (Desk_set.qml, meshes/ and maps/ under the UI module's ui/set/) from
# tools/robotgen/desk.json with the robotgen host program, building it first. Commit the result.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KESTRELIO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KESTRELIO_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target robotgen
set="$root/qt/qml/com/orvendale/components/ui/set"
rm -rf "$set/meshes" "$set/maps"
"$build/tools/robotgen/robotgen" --desk "$root/tools/robotgen/desk.json" "$set"
