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
  exec build/bin/tov "$@"
fi
export TOV_HOST=headless
export TOV_SCREEN_OUT=${TOV_SCREEN_OUT:-out/screen.png}
# Without a key script: show the start screen, play the upper sample, leave
# through File > Exit. The sound is written beside the screen.
export TOV_KEYS=${TOV_KEYS:-"shot:out/start.png 0 wait:2000 F1 E"}
export TOV_AUDIO_OUT=${TOV_AUDIO_OUT:-out/sound.wav}
set +e
build/bin/tov "$@"
code=$?
set -e
echo "tov ended with exit code $code; screen: $TOV_SCREEN_OUT; sound: $TOV_AUDIO_OUT"
