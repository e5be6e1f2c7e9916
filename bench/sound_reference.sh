#!/bin/bash
# The sound of a fixed set of playbacks, bit for bit: renders each on the
# headless host (and the WAVs of the HeadlessToneTest cases), and compares
# the SHA-256 of every WAV with bench/sound_reference.sha256. A change of the
# audio path that moves a single output sample shows here.
#
#   bench/sound_reference.sh [--record] [BUILD_DIR]
#
# --record rewrites the checksum file from this build (do it only when a
# change of the sound is intended). The 20 s test signal is made by sox.
set -euo pipefail
record=0
if [[ "${1:-}" == "--record" ]]; then record=1; shift; fi
here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build="$(cd "${1:-$source_dir/build}" && pwd)"
sums="$here/sound_reference.sha256"
tov="$build/bin/tov"
unit_tests="$build/tests/unit_tests"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 20 s of a 22050 Hz unsigned sweep with a second of silence in the middle.
sox -R -D -n -r 22050 -c 1 -b 8 -e unsigned-integer -t raw "$work/sweep.raw" synth 9.5 sine 100:5000 vol 0.7
sox -R -D -n -r 22050 -c 1 -b 8 -e unsigned-integer -t raw "$work/quiet.raw" trim 0 1
sox -R -D -n -r 22050 -c 1 -b 8 -e unsigned-integer -t raw "$work/down.raw" synth 9.5 square 3000:60 vol 0.5
cat "$work/sweep.raw" "$work/quiet.raw" "$work/down.raw" > "$work/L.RAW"
cp "$source_dir"/examples/*.SND "$work/"

# name: command-line arguments (run in $work), optionally with a key script.
render() {
  local name="$1" keys="$2"
  shift 2
  (cd "$work" && TOV_HOST=headless TOV_KEYS="$keys" TOV_AUDIO_OUT="$work/out/$name.wav" "$tov" "$@" > /dev/null) ||
    { echo "$name: tov ended with status $?" >&2; exit 1; }
}

mkdir -p "$work/out"
for out in I 1 S; do
  render "demo_$out" "" DEMO.SND "/$out" /P
  render "synth_$out" "" SYNTH.SND "/$out" /P
  render "bell_$out" "" BELL.SND "/$out" /P9000 /V160
  render "raw22050_$out" "" L.RAW "/$out" /P22050
  render "raw8000v250_$out" "" L.RAW "/$out" /P8000 /V250
  render "raw14000v50_$out" "" L.RAW "/$out" /P14000 /V50
  render "raw14001_$out" "" L.RAW "/$out" /P14001
  render "raw41900_$out" "" L.RAW "/$out" /P41900 /V120
  render "rawkey_$out" "wait:700 x" L.RAW "/$out" /P22050
  render "editor_$out" "0 wait:2000 Space 9 wait:3000 F E" DEMO.SND SWEEP.SND "/$out"
done
# The whole-program test cases' WAVs.
TOV_KEEP_WAV="$work/out" "$unit_tests" --gtest_filter='Outputs/HeadlessToneTest.*' > /dev/null

cd "$work/out"
cp ../L.RAW .
sha256sum -- *.wav L.RAW > "$work/now.sha256"
if ((record)); then
  cp "$work/now.sha256" "$sums"
  echo "recorded $(wc -l < "$sums") checksums in $sums"
  exit 0
fi
if diff -u "$sums" "$work/now.sha256"; then
  echo "sound reference: all $(wc -l < "$sums") outputs bit-identical"
else
  echo "sound reference: outputs differ (lines above)" >&2
  exit 1
fi
