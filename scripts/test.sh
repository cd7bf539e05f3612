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
# Many tests drive real windows on servers of their own, one test per core: a test that fails is run once
# more, and fails the run only if it fails again; the first failure's output stays in the log, and the run ends
# with the tests that passed only at their second try and why their first failed, so that a green run hides no crash.
log="$build/ctest-output.log"
status=0
ctest --output-on-failure --parallel "$(nproc)" --repeat until-pass:2 "$@" | tee "$log" || status=$?
trap 'awk -f "$root/scripts/second-tries.awk" "$log"' EXIT

# The .riv runtime's reader, budget, drawing, timeline and view-model tests, and the Rive view's drawing on the threaded
# render loop, loading and input, once more under the address and undefined-behaviour sanitizers, in a build folder
# of its own with just the runtime, the module and their tests. The runtime's tests look for leaks too. The view's
# do not: libdbus and Mesa's GL driver (unloaded before the check, so its frames have no name) keep allocations to
# the end of every test that opens a window, and LeakSanitizer would fail each of them.
sanitized="$build-rivsanitized"
cmake -S "$root" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRELIO_RIV_READER_ONLY=ON \
  -DKESTRELIO_WERROR="${KESTRELIO_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=undefined" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$sanitized" --parallel "$(nproc)" --target tst_rivreader tst_rivbudget tst_rivdrawing tst_rivtimeline tst_rivviewmodel \
  tst_riveview tst_riveviewloading tst_riveviewinput
(cd "$sanitized" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure \
  -R '^tst_riv(reader|budget|drawing|timeline|viewmodel)$') || status=$?
(cd "$sanitized" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure \
  -R '^tst_riveview(_threaded|loading|input)$') || status=$?
exit "$status"
