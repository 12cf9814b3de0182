#!/usr/bin/env bash
# The README's first command as a new user meets it: scripts/run.sh on a fresh prefix, on an X
# server of its own with a window manager. It builds the program, registers the build, installs
# the sample package and opens the configuration window, which this script then closes. Fails
# when the window does not open or the sample's keyboards are not installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 "$scratch/run"
export ZENTYP_PREFIX="$scratch/prefix" XDG_RUNTIME_DIR="$scratch/run"
unset ZT_BIN QT_QPA_PLATFORM WAYLAND_DISPLAY

# Builds first, so that the time the window takes to open is only the program's own.
"$root/scripts/build.sh" >"$scratch/build.log" 2>&1 || {
  cat "$scratch/build.log" >&2
  echo "check_first_run: the build failed" >&2
  exit 1
}

title="Quenderwick Zentyp Configuration"
timeout 300 xvfb-run -a -s "-screen 0 1280x1024x24" bash -euc '
  openbox >/dev/null 2>&1 & wm=$!
  "$1/scripts/run.sh" & pid=$!
  if ! wid=$(timeout 60 xdotool search --sync --name "^$2\$" | head -1) || [ -z "$wid" ]; then
    echo "check_first_run: the configuration window did not appear within 60 s" >&2
    kill "$pid" "$wm" 2>/dev/null || true
    exit 1
  fi
  xdotool windowactivate --sync "$wid" key Escape
  status=0
  wait "$pid" || status=$?
  kill "$wm" 2>/dev/null || true
  exit "$status"
' check "$root" "$title"

installed=$("$root/build/bin/ztreg" export 'HKLM\Software\Quenderwick\Zentyp\6.0\Installed Keyboards')
for keyboard in samplelatin samplegreek; do
  if ! grep -q "Installed Keyboards\\\\$keyboard]" <<<"$installed"; then
    echo "check_first_run: the sample keyboard $keyboard was not installed" >&2
    echo "$installed" >&2
    exit 1
  fi
done
echo "first run: the window opened and the sample's keyboards are installed"
