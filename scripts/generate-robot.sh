#!/usr/bin/env bash
# Regenerates the onboarding robot (Robot.qml, meshes/, maps/ and animations/ under the UI module's ui/robot/) from
# tools/robotgen/robot.json, and the desk set, with the robotgen host program, building it first. Commit the result.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KESTRELIO_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KESTRELIO_BUILD_TYPE:-RelWithDebInfo}"
fi
cmake --build "$build" --target robotgen
robot="$root/qt/qml/com/orvendale/components/ui/robot"
rm -rf "$robot/meshes" "$robot/maps" "$robot/animations"
"$build/tools/robotgen/robotgen" "$root/tools/robotgen/robot.json" "$robot"
# The desk set beside it, from tools/robotgen/desk.json into ui/set/.
set="$root/qt/qml/com/orvendale/components/ui/set"
rm -rf "$set/meshes" "$set/maps"
"$build/tools/robotgen/robotgen" --desk "$root/tools/robotgen/desk.json" "$set"
