#!/usr/bin/env python3
"""A second start of Pelmor handing a clip to the running window, until the window shows the
clip's first frame, against a fresh `mpv --no-config --vo=x11` to its first frame of the same
clip. Also the time until the second start itself has ended (it waits for the hand-over to be
handled). Same libmpv, same cores, same sound server, same X server.

usage: bench/handover_vs_mpv.py [BUILD_DIR] [PAIRS] [--cores LIST]
"""
import contextlib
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
    def __init__(self, first_frame):
        self.first_frame = first_frame

    def __str__(self):
        return "first frame " + ("-" if self.first_frame is None else f"{self.first_frame * 1000:.0f} ms")


def wait_for_trace(trace, text, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(trace) and text in open(trace).read():
            return True
        time.sleep(0.02)
    return False


@contextlib.contextmanager
def running_pelmor(binary, plain, env, cores):
    """A running Pelmor playing the plain clip in a private home; yields (environment, quiet
    process options) for second starts, or None when it never played."""
    home = tempfile.mkdtemp(prefix="pelmor-bench.")
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    running = None
    try:
        os.chmod(home, 0o700)
        trace = os.path.join(home, "trace")
        run_env = dict(env, PELMOR_CONFIG_DIR=home, XDG_RUNTIME_DIR=home, PELMOR_TRACE_FILE=trace)
        running = subprocess.Popen(benchlib.pinned(cores, [binary, plain]), env=run_env, **quiet)
        if not wait_for_trace(trace, " state 3\n"):
            yield None
            return
        time.sleep(0.5)  # settled: playing, window shown
        yield run_env, quiet
    finally:
        if running:
            running.send_signal(signal.SIGTERM)
            running.wait()
        shutil.rmtree(home, ignore_errors=True)


def pelmor_run(binary, plain, clip, env, cores, root):
    with running_pelmor(binary, plain, env, cores) as session:
        if session is None:
            return Run(None)
        run_env, quiet = session
        start = time.monotonic()
        second = subprocess.Popen(benchlib.pinned(cores, [binary, clip]), env=run_env, **quiet)
        first_frame = benchlib.wait_for_marker(root, start)
        second.wait(timeout=20)
        return Run(first_frame)


def second_start_run(binary, plain, env, cores):
    """Only the second start's own time, from start to its end, with a running window."""
    with running_pelmor(binary, plain, env, cores) as session:
        if session is None:
            return None
        run_env, quiet = session
        start = time.monotonic()
        subprocess.run(benchlib.pinned(cores, [binary, plain]), env=run_env, check=False, **quiet)
        return time.monotonic() - start


def mpv_run(clip, env, cores, root):
    start = time.monotonic()
    proc = benchlib.start_mpv(clip, env, cores)
    first_frame = benchlib.wait_for_marker(root, start)
    proc.send_signal(signal.SIGTERM)
    proc.wait()
    return Run(first_frame)


def main():
    args = benchlib.race_arguments(__doc__)
    binary = os.path.abspath(os.path.join(args.build, "pelmor"))
    # Outside the temporary folder: Pelmor treats clips there as streams.
    media = os.path.abspath(os.path.join(args.build, "bench-media"))
    clip = benchlib.make_marker_clip(os.path.join(media, "marker-vga-20s.rm"))
    plain = benchlib.make_plain_clip(os.path.join(media, "plain-vga-60s.rm"))
    with benchlib.environment() as env:
        root = benchlib.RootWindow(env["DISPLAY"])
        try:
            results = benchlib.pairs(args.pairs, 1,
                                     lambda: pelmor_run(binary, plain, clip, env, args.cores, root),
                                     lambda: mpv_run(clip, env, args.cores, root))
            ends = [second_start_run(binary, plain, env, args.cores) for _ in range(args.pairs)]
        finally:
            root.close()
    seen = [(a, b) for a, b in results if a.first_frame and b.first_frame]
    print(f"pelmor second start / fresh mpv over {len(results)} pairs on cores {args.cores} (medians):")
    if seen:
        print(f"  hand-over -> first frame in the running window"
              f" {benchlib.median(seen, 0, lambda r: r.first_frame) * 1000:6.0f} ms"
              f" vs mpv start -> first frame {benchlib.median(seen, 1, lambda r: r.first_frame) * 1000:6.0f} ms"
              f"   ratio {benchlib.median_ratio(seen, lambda r: r.first_frame):.2f}x")
    else:
        print("  marker never seen")
    ends = sorted(e for e in ends if e is not None)
    if ends:
        print(f"  second start, start -> ended (hand-over handled): {ends[len(ends) // 2] * 1000:.0f} ms")


if __name__ == "__main__":
    main()
