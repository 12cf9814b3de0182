#!/usr/bin/env bash
# Builds the program and runs it on the default prefix (or ZENTYP_PREFIX). Without arguments
# it opens the configuration window; a prefix without the product first gets the build
# registered ("ztshell -ra") and, in that same run, the sample package installed, so that a
# keyboard uninstalled later does not come back. With arguments it runs ztshell with them.
# ZT_BIN names a folder of built binaries to use instead of building. The build is quiet: its
# output is shown only when it fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [[ -n "${ZT_BIN:-}" ]]; then
  bin=$ZT_BIN
else
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  if ! "$root/scripts/build.sh" >"$log" 2>&1; then
    cat "$log" >&2
    echo "run.sh: the build failed" >&2
    exit 1
  fi
  bin="$root/build/bin"
fi
if ! "$bin/ztreg" export 'HKLM\Software\Quenderwick\Zentyp\6.0' 2>/dev/null | grep -q '"root path"'; then
  "$bin/ztshell" -ra
  if [[ $# -eq 0 ]]; then
    "$bin/ztshell" -i "$root/samples/zentyp-sample.ztp" -s
  fi
fi
exec "$bin/ztshell" "$@"
