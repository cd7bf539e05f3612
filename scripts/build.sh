#!/usr/bin/env bash
# Configures and builds Kestrelio in build/ (Ninja, all cores, ccache when present).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KESTRELIO_BUILD_DIR:-$root/build}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KESTRELIO_BUILD_TYPE:-RelWithDebInfo}"
fi
# KESTRELIO_WERROR=ON (set by .ci/run) makes every compiler warning an error.
if [ -n "${KESTRELIO_WERROR:-}" ]; then
  cmake -S "$root" -B "$build" -DKESTRELIO_WERROR="$KESTRELIO_WERROR"
fi
cmake --build "$build" --parallel "$(nproc)"
