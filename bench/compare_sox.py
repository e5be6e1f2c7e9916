#!/usr/bin/env python3
"""Whole-process rendering cost of tov against sox on the same bytes.

For each output (parallel DAC /1, speaker /I, Sound Blaster /S) it renders
20 s of a 22050 Hz raw sample to a 44100 Hz WAV:

    TOV_HOST=headless TOV_AUDIO_OUT=t.wav tov L.RAW /1 /P22050
    sox -t u8 -r 22050 -c 1 L.RAW -r 44100 -b 16 s.wav

in alternating pairs (tov, sox, tov, sox, ...) and reports the median CPU
time (user + system, from the children's resource usage) and wall time of
each, and the ratio of the medians. With --instructions it also counts the
instructions of one run of each under callgrind (dynamic loading included),
which is steadier than time on a loaded machine.

    bench/compare_sox.py [--pairs N] [--instructions] [--build DIR] [--outputs 1,I,S]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def make_sample(path):
    """20 s at 22050 Hz: a sine sweep, a second of silence, a falling square."""
    parts = [
        ["synth", "9.5", "sine", "100:5000", "vol", "0.7"],
        ["trim", "0", "1"],
        ["synth", "9.5", "square", "3000:60", "vol", "0.5"],
    ]
    with open(path, "wb") as out:
        for effects in parts:
            data = subprocess.run(["sox", "-R", "-D", "-n", "-r", "22050", "-c", "1", "-b", "8", "-e", "unsigned-integer",
                                   "-t", "raw", "-"] + effects, check=True, capture_output=True).stdout
            out.write(data)


def run_measured(command, env):
    """Runs `command`; returns (cpu seconds, wall seconds) of the child."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    err = proc.stderr.read().decode(errors="replace")
    proc.stderr.close()
    if proc.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({proc.returncode}): {err}")
    return usage.ru_utime + usage.ru_stime, wall


def callgrind_instructions(command, env, work):
    out = os.path.join(work, "callgrind.out")
    res = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if res.returncode != 0:
        sys.exit(f"callgrind failed: {res.stderr}")
    with open(out) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    m = re.search(r"Collected : (\d+)", res.stderr)
    return int(m.group(1)) if m else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pairs", type=int, default=7)
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--outputs", default="1,I,S")
    args = parser.parse_args()
    tov = os.path.join(os.path.abspath(args.build), "bin", "tov")

    with tempfile.TemporaryDirectory() as work:
        sample = os.path.join(work, "L.RAW")
        make_sample(sample)
        sox_cmd = ["sox", "-t", "u8", "-r", "22050", "-c", "1", sample, "-r", "44100", "-b", "16",
                   os.path.join(work, "s.wav")]
        sox_env = dict(os.environ)
        print(f"load average {os.getloadavg()[0]:.1f}, {args.pairs} alternating pairs, medians")
        print(f"{'output':<8}{'tov cpu':>10}{'sox cpu':>10}{'ratio':>8}{'tov wall':>10}{'sox wall':>10}", end="")
        print(f"{'tov instr':>14}{'sox instr':>14}{'ratio':>8}" if args.instructions else "")
        for output in args.outputs.split(","):
            tov_cmd = [tov, sample, "/" + output, "/P22050"]
            tov_env = dict(os.environ, TOV_HOST="headless", TOV_AUDIO_OUT=os.path.join(work, "t.wav"))
            tov_env.pop("TOV_KEYS", None)
            runs = {"tov": [], "sox": []}
            run_measured(tov_cmd, tov_env)  # warm the page cache
            run_measured(sox_cmd, sox_env)
            for _ in range(args.pairs):
                runs["tov"].append(run_measured(tov_cmd, tov_env))
                runs["sox"].append(run_measured(sox_cmd, sox_env))
            tov_cpu = statistics.median(r[0] for r in runs["tov"])
            sox_cpu = statistics.median(r[0] for r in runs["sox"])
            tov_wall = statistics.median(r[1] for r in runs["tov"])
            sox_wall = statistics.median(r[1] for r in runs["sox"])
            line = f"/{output:<7}{tov_cpu:>10.4f}{sox_cpu:>10.4f}{tov_cpu / sox_cpu:>8.2f}{tov_wall:>10.4f}{sox_wall:>10.4f}"
            if args.instructions:
                ti = callgrind_instructions(tov_cmd, tov_env, work)
                si = callgrind_instructions(sox_cmd, sox_env, work)
                line += f"{ti:>14,}{si:>14,}{ti / si:>8.2f}"
            print(line, flush=True)


if __name__ == "__main__":
    main()
