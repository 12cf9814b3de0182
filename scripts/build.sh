#!/usr/bin/env bash
# Configures and builds the program in build/ (a plain optimised build with debug info).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZT_TESTS=OFF >/dev/null
cmake --build "$root/build"
