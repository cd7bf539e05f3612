#!/usr/bin/env bash
# Sets up what is missing, builds Kestrelio and starts it. Arguments are passed to the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
exec "${KESTRELIO_BUILD_DIR:-$root/build}/app/kestrelio" "$@"
