#!/usr/bin/env bash
# Sets up the machine, builds, and runs tov on a sample (two bundled examples
# when none is given). With a display the editor opens in a window; without
# one it runs on the headless host and leaves its screen in out/screen.png.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
mkdir -p out
if [ $# -eq 0 ]; then
  set -- examples/DEMO.SND examples/SYNTH.SND
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${TOV_HOST:-}" ]; then
  exec build/editor/tov "$@"
fi
export TOV_HOST=headless
export TOV_SCREEN_OUT=${TOV_SCREEN_OUT:-out/screen.png}
set +e
build/editor/tov "$@"
code=$?
set -e
echo "tov ended with exit code $code; screen: $TOV_SCREEN_OUT"
