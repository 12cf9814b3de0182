#!/usr/bin/env bash
# Configures (when build/ has not been configured yet) and builds the program in build/ (a
# plain optimised build with debug info). Once configured, the build re-runs cmake by itself
# when a CMakeLists.txt or the set of sources changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
if [ ! -f "$root/build/build.ninja" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_TESTS=OFF >/dev/null
fi
cmake --build "$root/build"
