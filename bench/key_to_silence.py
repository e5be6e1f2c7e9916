#!/usr/bin/env python3
"""Key-to-silence latency and underruns of tov's player mode under the window host.

`tov FILE /1 /P` runs on a pseudo-terminal (no display, so no window: the
sound goes through SDL's "disk" driver, which writes what it plays to a file
at the pace of a real device, one device block at a time). The script
watches the file grow (every millisecond), types a key on the terminal at a
known moment, and finds where the written sound stops moving.

Latency: the device plays each block from the moment it writes it; the file
grows in whole buffers of the C library, when the block that no longer fits
is written, so a growth to s bytes at time w means sample s / 2 is heard at
w, and the device moves on at its own pace (fitted to the file's growth;
the disk driver's pace is whole milliseconds a block, a little faster than
44100 Hz). The sound's end is the last sample
that differs from its neighbour by 32 or more (the DAC's held level then
only decays through the coupling capacitor); key-to-silence is the time at
which that sample is heard minus the time the key was typed. Median of
--runs runs, each typing its key at a different moment.

Underruns: a 30 s playback (a 16000 Hz sweep with no silence in it) while
--load (default: two compilers in a loop over the project's sources) loads
the machine; every run of 32 or more zero samples inside the sound is a gap
where the device found the queue empty.

    bench/key_to_silence.py [--runs N] [--build DIR] [--no-underruns] [--load CMD]
"""
import argparse
import glob
import os
import pty
import random
import shlex
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
RATE = 44100
MOVING = 32  # smallest step between neighbouring samples that counts as sound
GAP = 32     # zero samples in a row that make a gap


def sox_raw(path, rate, seconds, effects):
    subprocess.run(["sox", "-R", "-D", "-n", "-r", str(rate), "-c", "1", "-b", "8", "-e", "unsigned-integer",
                    "-t", "raw", path, "synth", str(seconds)] + effects, check=True)


def read_samples(path):
    import array
    a = array.array("h")
    with open(path, "rb") as f:
        data = f.read()
    a.frombytes(data[: len(data) // 2 * 2])
    return a


def play_on_terminal(tov, sample, args, out, key_at=None, deadline=60.0):
    """Runs tov on a pseudo-terminal; returns (writes, key time, start time).

    writes: (time, file size) each time the file was seen to grow."""
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=out)
    for name in ("TOV_HOST", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(tov, [tov, sample] + args, env)
    os.set_blocking(fd, False)
    writes, size, key_time = [], 0, None
    while True:
        now = time.monotonic()
        try:
            s = os.stat(out).st_size
        except FileNotFoundError:
            s = 0
        if s != size:
            size = s
            writes.append((now, s))
        if key_at is not None and key_time is None and now - start >= key_at:
            os.write(fd, b"x")
            key_time = time.monotonic()
        try:
            os.read(fd, 4096)
        except (BlockingIOError, OSError):
            pass
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            break
        if now - start > deadline:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            sys.exit("tov did not end")
        time.sleep(0.001)
    os.close(fd)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"tov ended with {os.waitstatus_to_exitcode(status)}")
    return writes, key_time, start


def device_rate(writes):
    """Samples per second the device consumes, fitted to the file's growth
    (least squares over every growth after the first)."""
    points = [(t, size / 2) for t, size in writes[1:]]
    mean_t = statistics.fmean(t for t, _ in points)
    mean_p = statistics.fmean(p for _, p in points)
    return (sum((t - mean_t) * (p - mean_p) for t, p in points) /
            sum((t - mean_t) ** 2 for t, _ in points))


def heard_at(writes, position, rate):
    """The wall time at which sample `position` is heard.

    The device plays a block from the moment it writes it; the file grows in
    whole buffers of the C library, each time the device writes the block
    that no longer fits, so at a growth to `size` bytes sample size / 2 is
    being heard. In between, the device moves on at `rate`."""
    before = [(t, size // 2) for t, size in writes if size // 2 <= position]
    if not before:
        return None
    when, start = before[-1]
    return when + (position - start) / rate


def position_at(writes, when, rate):
    """The sample heard at wall time `when`."""
    before = [(t, size // 2) for t, size in writes if t <= when]
    if not before:
        return None
    t, start = before[-1]
    return start + (when - t) * rate


def last_moving_sample(samples):
    for i in range(len(samples) - 1, 0, -1):
        if abs(samples[i] - samples[i - 1]) >= MOVING:
            return i
    return 0


def measure_latency(tov, work, runs):
    sample = os.path.join(work, "long.raw")
    sox_raw(sample, 22050, 20, ["sine", "200:3000", "vol", "0.7"])
    results = []
    for run in range(runs):
        out = os.path.join(work, f"lat{run}.raw")
        key_at = 1.0 + random.random() * 0.5
        writes, key_time, _ = play_on_terminal(tov, sample, ["/1", "/P22050"], out, key_at=key_at)
        samples = read_samples(out)
        end = last_moving_sample(samples)
        rate = device_rate(writes)
        t_end = heard_at(writes, end, rate)
        key_position = position_at(writes, key_time, rate)
        if t_end is None or key_position is None:
            sys.exit("could not place the key or the end of the sound")
        results.append((t_end - key_time) * 1000)
        print(f"  run {run + 1}: key at {key_at:.3f} s, silent {results[-1]:.1f} ms later "
              f"({end - key_position:.0f} samples; the device plays {rate:.0f} a second)", flush=True)
    return results


def count_gaps(samples):
    first = next((i for i, s in enumerate(samples) if s != 0), None)
    if first is None:
        return 0, 0
    last = len(samples) - 1 - next(i for i, s in enumerate(reversed(samples)) if s != 0)
    gaps, run, longest = 0, 0, 0
    for s in samples[first:last + 1]:
        if s == 0:
            run += 1
        else:
            if run >= GAP:
                gaps += 1
                longest = max(longest, run)
            run = 0
    return gaps, longest


def default_load():
    sources = sorted(glob.glob(os.path.join(SOURCE, "pc", "*.cpp")))
    compile_all = " ; ".join(f"g++ -std=c++20 -O2 -I{SOURCE} -fsyntax-only {shlex.quote(s)}" for s in sources)
    return f"while true; do {compile_all}; done"


def measure_underruns(tov, work, load_command):
    sample = os.path.join(work, "sweep30.raw")
    sox_raw(sample, 16000, 30, ["sine", "100:5000", "vol", "0.7"])
    loads = [subprocess.Popen(["bash", "-c", load_command], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True) for _ in range(2)]
    try:
        out = os.path.join(work, "underrun.raw")
        play_on_terminal(tov, sample, ["/1", "/P16000"], out, deadline=90.0)
    finally:
        for p in loads:
            os.killpg(p.pid, 9)
            p.wait()
    return count_gaps(read_samples(out))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    parser.add_argument("--no-underruns", action="store_true")
    parser.add_argument("--load", default=None, help="shell command run twice beside the 30 s playback")
    args = parser.parse_args()
    tov = os.path.join(os.path.abspath(args.build), "bin", "tov")
    if not os.access(tov, os.X_OK):
        sys.exit(f"no tov at {tov}: build first (see README.md)")
    with tempfile.TemporaryDirectory() as work:
        print(f"load average {os.getloadavg()[0]:.1f}")
        latencies = measure_latency(tov, work, args.runs)
        print(f"key to silence: median {statistics.median(latencies):.1f} ms "
              f"(min {min(latencies):.1f}, max {max(latencies):.1f}, {len(latencies)} runs)")
        if not args.no_underruns:
            gaps, longest = measure_underruns(tov, work, args.load or default_load())
            print(f"underruns in 30 s under load: {gaps} gaps" + (f" (longest {longest} samples)" if gaps else ""))


if __name__ == "__main__":
    main()
