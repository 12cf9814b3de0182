#!/usr/bin/env bash
# Builds the program and runs it on the default prefix (or ZENTYP_PREFIX). A prefix without
# the product gets the build's product folder registered first, as "ztshell -ra" does. The
# build is quiet: its output is shown only when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! "$root/scripts/build.sh" >"$log" 2>&1; then
  cat "$log" >&2
  echo "run.sh: the build failed" >&2
  exit 1
fi
bin="$root/build/bin"
if ! "$bin/ztreg" export 'HKLM\Software\Quenderwick\Zentyp\6.0' 2>/dev/null | grep -q '"root path"'; then
  # What this build cannot register yet it says itself; the product's folder is set anyway.
  "$bin/ztshell" -ra || true
fi
exec "$bin/ztshell" "$@"
