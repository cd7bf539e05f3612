#!/usr/bin/env bash
# Configures and builds Kestrelio in build/ (Ninja, all cores, ccache when present).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${KESTRELIO_BUILD_DIR:-$root/build}"

# Linked programs carry no debug information: each of some 320 test programs links the libraries
# statically, which would make the tree about 30 GB instead of 7. The objects keep theirs.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KESTRELIO_BUILD_TYPE:-RelWithDebInfo}" \
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--strip-debug -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--strip-debug
fi
# KESTRELIO_WERROR=ON (set by .ci/run) makes every compiler warning an error.
if [ -n "${KESTRELIO_WERROR:-}" ]; then
  cmake -S "$root" -B "$build" -DKESTRELIO_WERROR="$KESTRELIO_WERROR"
fi
cmake --build "$build" --parallel "$(nproc)"
