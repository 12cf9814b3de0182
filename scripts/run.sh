#!/usr/bin/env bash
# Builds the program and runs it on the default prefix (or ZENTYP_PREFIX). A prefix without
# the product gets the build's product folder registered first, as "ztshell -ra" does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" >&2
bin="$root/build/bin"
if ! "$bin/ztreg" export 'HKLM\Software\Quenderwick\Zentyp\6.0' 2>/dev/null | grep -q '"root path"'; then
  "$bin/ztshell" -ra
fi
exec "$bin/ztshell" "$@"
