#!/usr/bin/env bash
# Whole-process comparison: a headless tov run that loads a 512 KB raw
# sample, applies Echo, then Resample with a volume and a rate change, and
# exits, against sox applying echo, vol and rate to the same bytes.
#
#   bench/edit_commands_vs_sox.sh [build-dir] [pairs]
#   SOX_RATE="rate -q" bench/edit_commands_vs_sox.sh   # sox's quick resampler
#
# Runs the two commands alternately `pairs` times (default 15) and prints,
# for wall time and for CPU time (user + system), the medians of each, the
# ratio of the medians and the median of the pairwise ratios tov / sox
# (target: at most 0.5). Both read the same raw file and write their result
# to disk (tov through its state dump). On a loaded machine the wait for a
# processor shows in both halves of a pair alike; the CPU time leaves it
# out. sox's default `rate` filters; tov keeps the nearest byte, which is
# closer to `rate -q`.
set -euo pipefail

build=${1:-build}
pairs=${2:-15}
tov_binary=$(realpath "$build/bin/tov")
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

# gain-in 1.0, gain-out 0.5, decay 0.75: half the dry signal plus half the
# echo at 75 %, as tov's echo mixes it.
sox_args=(-q -t raw -r 11000 -e unsigned-integer -b 8 -c 1 "$work/SAMPLE.RAW"
          -t raw -e unsigned-integer -b 8 "$work/sox.raw" echo 1.0 0.5 "$delay_ms" 0.75 vol 0.8 ${SOX_RATE:-rate} 8000)

# Each run is timed by its wall time and by the CPU time (user + system)
# the process used, read from wait4's resource usage.
python3 - "$pairs" "$work" "$tov_binary" "$keys" -- "${sox_args[@]}" <<'PY'
import os, statistics, subprocess, sys, time

pairs, work, tov_binary, keys = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
sox_args = sys.argv[6:]
tov_env = dict(os.environ, TOV_HOST="headless", TOV_KEYS=keys, TOV_DUMP=os.path.join(work, "dump"))

def timed(argv, env=None, cwd=None):
    start = time.perf_counter()
    child = subprocess.Popen(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{argv[0]} failed with exit code {child.returncode}")
    return wall, usage.ru_utime + usage.ru_stime

def run_tov():
    return timed([tov_binary, "SAMPLE.RAW"], env=tov_env, cwd=work)

def run_sox():
    return timed(["sox"] + sox_args)

run_tov(); run_sox()  # warm the caches; check that both work
import json
slot = json.load(open(os.path.join(work, "dump", "state.json")))["slots"][0]
print(f"tov result: {slot['length']} bytes at {slot['rate']} Hz; "
      f"sox result: {os.path.getsize(os.path.join(work, 'sox.raw'))} bytes")

tov, sox, idle = [], [], []
idle_env = dict(tov_env, TOV_KEYS="F E")
for _ in range(pairs):
    tov.append(run_tov())
    sox.append(run_sox())
    idle.append(timed([tov_binary, "SAMPLE.RAW"], env=idle_env, cwd=work))

def report(what, index):
    t = statistics.median(r[index] for r in tov)
    s = statistics.median(r[index] for r in sox)
    pairwise = statistics.median(a[index] / b[index] for a, b in zip(tov, sox) if b[index] > 0)
    print(f"{what:5} tov median {t * 1000:7.1f} ms   sox median {s * 1000:7.1f} ms   "
          f"ratio of medians {t / s:.3f}   median pairwise ratio {pairwise:.3f}")

print(f"pairs: {pairs}   target: tov / sox <= 0.5")
report("wall", 0)
report("cpu", 1)
# What of tov's time is the process itself: load the sample, draw, exit.
print(f"tov without the edits (load, draw, exit): wall {statistics.median(r[0] for r in idle) * 1000:.1f} ms, "
      f"cpu {statistics.median(r[1] for r in idle) * 1000:.1f} ms")
PY
