#!/usr/bin/env python3
"""Pelmor against mpv on the same clip, in one run on one machine: time from process start
until playback runs, and the CPU time of playing a whole 20 s clip.

Both use the X server in DISPLAY (start Xvfb first) and the same audio output. Results are
ratios Pelmor / mpv; absolute figures are printed for reference only, since these machines
are shared and noisy.

usage: bench/startup_cpu_vs_mpv.py BUILD_DIR [RUNS]
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time


def pelmor_run(binary, clip):
    """Seconds until the player reports the playing state, and CPU seconds for the clip."""
    with tempfile.TemporaryDirectory() as home:
        trace = os.path.join(home, "trace")
        env = dict(os.environ, PELMOR_CONFIG_DIR=home, XDG_RUNTIME_DIR=home,
                   PELMOR_TRACE_FILE=trace)
        os.chmod(home, 0o700)
        start = time.time()
        proc = subprocess.Popen([binary, clip], env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        playing = None
        deadline = start + 60
        while time.time() < deadline:
            lines = open(trace).read().split("\n") if os.path.exists(trace) else []
            for line in lines:
                stamp, _, event = line.partition(" ")
                if event == "state 3" and playing is None:
                    playing = int(stamp) / 1000.0 - start
                if event == "closed":
                    deadline = 0
            time.sleep(0.02)
        proc.send_signal(signal.SIGTERM)
        _, _, usage = os.wait4(proc.pid, 0)
        return playing, usage.ru_utime + usage.ru_stime


def mpv_run(clip):
    start = time.time()
    proc = subprocess.Popen(
        ["mpv", "--no-config", "--vo=x11", "--term-playing-msg=PELMOR_BENCH_PLAYING", clip],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    playing = None
    for line in proc.stdout:
        if "PELMOR_BENCH_PLAYING" in line and playing is None:
            playing = time.time() - start
    _, _, usage = os.wait4(proc.pid, 0)
    return playing, usage.ru_utime + usage.ru_stime


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    clip = os.path.join(build, "fixtures", "long.rm")
    binary = os.path.join(build, "pelmor")
    results = {"pelmor": [], "mpv": []}
    for _ in range(runs):  # interleaved, so drifts of the machine hit both alike
        results["pelmor"].append(pelmor_run(binary, clip))
        results["mpv"].append(mpv_run(clip))
    med = {name: (statistics.median(r[0] for r in rs), statistics.median(r[1] for r in rs))
           for name, rs in results.items()}
    for name, (start, cpu) in med.items():
        print(f"{name:7s} start-to-playing {start * 1000:7.0f} ms   cpu for 20 s clip {cpu:6.2f} s")
    print(f"ratio   start {med['pelmor'][0] / med['mpv'][0]:.2f}x   "
          f"cpu {med['pelmor'][1] / med['mpv'][1]:.2f}x   (pelmor / mpv, median of {runs})")


if __name__ == "__main__":
    main()
