#!/usr/bin/env bash
# Sets up what is missing, builds Kestrelio with its tests, checks the UI module's QML with qmllint
# against its baseline and runs every test.
# Tests that need an X server start their own Xvfb; the rest run on the offscreen platform.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KESTRELIO_BUILD_DIR:-$root/build}"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
python3 "$root/scripts/qmllint.py" --build "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
