#!/usr/bin/env python3
"""Pelmor against `mpv --no-config --vo=x11` on one 20 s 640x480 RealMedia clip (RV20, AC3):
time from process start to the first frame on screen, CPU time to play the whole clip, and
peak RSS, all from the same runs. Same libmpv, same cores, same sound server, same X server.

usage: bench/first_frame_cpu_vs_mpv.py [BUILD_DIR] [PAIRS] [--cores LIST]
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402


class Run:
    def __init__(self, first_frame, cpu, rss):
        self.first_frame, self.cpu, self.rss = first_frame, cpu, rss

    def __str__(self):
        frame = "-" if self.first_frame is None else f"{self.first_frame * 1000:.0f} ms"
        return f"first frame {frame}, cpu {self.cpu:.2f} s, rss {self.rss:.1f} MiB"


def pelmor_run(binary, clip, env, cores, root):
    home = tempfile.mkdtemp(prefix="pelmor-bench.")
    try:
        os.chmod(home, 0o700)
        trace = os.path.join(home, "trace")
        run_env = dict(env, PELMOR_CONFIG_DIR=home, XDG_RUNTIME_DIR=home, PELMOR_TRACE_FILE=trace)
        start = time.monotonic()
        proc = subprocess.Popen(benchlib.pinned(cores, [binary, clip]), env=run_env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        first_frame = benchlib.wait_for_marker(root, start)
        # The window stays open after the clip: end it once the clip has closed.
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline and proc.poll() is None:
            if os.path.exists(trace) and " closed\n" in open(trace).read():
                break
            time.sleep(0.05)
        proc.send_signal(signal.SIGTERM)
        cpu, rss = benchlib.wait_rusage(proc)
        return Run(first_frame, cpu, rss)
    finally:
        shutil.rmtree(home, ignore_errors=True)


def mpv_run(clip, env, cores, root):
    start = time.monotonic()
    proc = benchlib.start_mpv(clip, env, cores)
    first_frame = benchlib.wait_for_marker(root, start)
    cpu, rss = benchlib.wait_rusage(proc)
    return Run(first_frame, cpu, rss)


def main():
    args = benchlib.race_arguments(__doc__)
    binary = os.path.abspath(os.path.join(args.build, "pelmor"))
    # Outside the temporary folder: Pelmor treats clips there as streams.
    clip = benchlib.make_marker_clip(os.path.abspath(os.path.join(args.build, "bench-media", "marker-vga-20s.rm")))
    with benchlib.environment() as env:
        root = benchlib.RootWindow(env["DISPLAY"])
        try:
            results = benchlib.pairs(args.pairs, 1,
                                     lambda: pelmor_run(binary, clip, env, args.cores, root),
                                     lambda: mpv_run(clip, env, args.cores, root))
        finally:
            root.close()
    seen = [(a, b) for a, b in results if a.first_frame and b.first_frame]
    print(f"pelmor / mpv over {len(results)} pairs on cores {args.cores} (medians):")
    if seen:
        print(f"  start -> first frame  {benchlib.median(seen, 0, lambda r: r.first_frame) * 1000:6.0f} ms"
              f" vs {benchlib.median(seen, 1, lambda r: r.first_frame) * 1000:6.0f} ms"
              f"   ratio {benchlib.median_ratio(seen, lambda r: r.first_frame):.2f}x")
    else:
        print("  start -> first frame  marker never seen")
    print(f"  cpu for the clip      {benchlib.median(results, 0, lambda r: r.cpu):6.2f} s"
          f"  vs {benchlib.median(results, 1, lambda r: r.cpu):6.2f} s"
          f"   ratio {benchlib.median_ratio(results, lambda r: r.cpu):.2f}x")
    print(f"  peak rss              {benchlib.median(results, 0, lambda r: r.rss):6.1f} MiB"
          f" vs {benchlib.median(results, 1, lambda r: r.rss):6.1f} MiB"
          f"   difference {benchlib.median_difference(results, lambda r: r.rss):+.1f} MiB")


if __name__ == "__main__":
    main()
