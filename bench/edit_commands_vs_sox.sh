#!/usr/bin/env bash
# Whole-process comparison: a headless tov run that loads a 512 KB raw
# sample, applies Echo, then Resample with a volume and a rate change, and
# exits, against sox applying echo, vol and rate to the same bytes.
#
#   bench/edit_commands_vs_sox.sh [build-dir] [pairs]
#
# Runs the two commands alternately `pairs` times (default 15) and prints
# the median wall time of each and the ratio tov / sox (target: at most
# 0.5). Both read the same raw file and write their result to disk (tov
# through its state dump). The machine's load shows in both halves of a
# pair alike; the medians of alternating pairs keep it from favouring one.
set -euo pipefail

build=${1:-build}
pairs=${2:-15}
tov_binary=$(realpath "$build/editor/tov")
command -v sox >/dev/null || { echo "sox is not installed" >&2; exit 1; }
[ -x "$tov_binary" ] || { echo "no tov at $tov_binary (build first)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 512 KB of a decaying two-tone signal around silence (80h), unsigned 8-bit.
python3 - "$work/SAMPLE.RAW" <<'PY'
import math, sys
n = 512 * 1024
data = bytearray(n)
for i in range(n):
    v = 60 * math.sin(i * 0.031) + 30 * math.sin(i * 0.0073)
    data[i] = max(0, min(255, int(round(128 + v * (1 - 0.5 * i / n)))))
open(sys.argv[1], "wb").write(data)
PY

# Echo: delay 20000 bytes (1818 ms at 11000 Hz), echo volume 75.
# Resample: volume 80, keep RAW, digirate 11000 -> 8000.
delay_bytes=20000
keys="M E \"$delay_bytes\" Enter Enter R Bksp Bksp Bksp \"80\" Enter Enter Bksp Bksp Bksp Bksp Bksp \"8000\" Enter Esc F E"
delay_ms=$(python3 -c "print($delay_bytes * 1000 / 11000)")

run_tov() {
  (cd "$work" && TOV_HOST=headless TOV_KEYS="$keys" TOV_DUMP="$work/dump" "$tov_binary" SAMPLE.RAW >/dev/null)
}
run_sox() {
  sox -t raw -r 11000 -e unsigned-integer -b 8 -c 1 "$work/SAMPLE.RAW" \
      -t raw -e unsigned-integer -b 8 "$work/sox.raw" echo 1.0 1.0 "$delay_ms" 0.75 vol 0.8 rate 8000
}
seconds() {  # wall seconds of one run of the function named $1
  local start end
  start=$(date +%s.%N)
  "$1"
  end=$(date +%s.%N)
  python3 -c "print($end - $start)"
}

run_tov; run_sox  # warm the caches; check that both work
echo "tov result: $(python3 -c "import json;d=json.load(open('$work/dump/state.json'));s=d['slots'][0];print(s['length'],'bytes at',s['rate'],'Hz')")"

tov_times=()
sox_times=()
for ((i = 0; i < pairs; i++)); do
  tov_times+=("$(seconds run_tov)")
  sox_times+=("$(seconds run_sox)")
done

python3 - "${tov_times[*]}" "${sox_times[*]}" <<'PY'
import statistics, sys
tov = [float(x) for x in sys.argv[1].split()]
sox = [float(x) for x in sys.argv[2].split()]
t, s = statistics.median(tov), statistics.median(sox)
print(f"pairs: {len(tov)}")
print(f"tov median: {t * 1000:.1f} ms   (min {min(tov) * 1000:.1f})")
print(f"sox median: {s * 1000:.1f} ms   (min {min(sox) * 1000:.1f})")
print(f"ratio tov/sox (medians): {t / s:.3f}   target <= 0.5")
print(f"ratio of pairwise ratios (median): {statistics.median(a / b for a, b in zip(tov, sox)):.3f}")
PY
