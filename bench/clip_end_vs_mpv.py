#!/usr/bin/env python3
"""Pelmor against the engine alone (`mpv --no-config --vo=null --idle`) on how long a 2 s clip
takes from opened to closed, played and then played again three times, each time loaded
anew once the last one closed: Pelmor with repeat-all on a folder of that one clip, mpv
handed the clip again over its IPC socket at each end-file. Same libmpv, same cores, same
sound server (a null sink), same X server. What the engine itself spends at a clip's end
(the sound server draining what it holds, the audio output opened again) shows in both;
what Pelmor adds shows in the ratio.

The peer shows no picture: a clip's end follows its sound, and mpv's own X11 output takes a
few hundred milliseconds to open again, which moves the start of its sound against the null
sink's rendering cycle and with it the end (by about as much, either way).

Pelmor's times come from its trace (opened, closed), mpv's from its events (file-loaded,
end-file) as its socket hands them over.

usage: bench/clip_end_vs_mpv.py [BUILD_DIR] [PAIRS] [--cores LIST]
"""
import json
import os
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

CLIP_SECONDS = 2
PLAYS = 4


class Run:
    def __init__(self, plays):
        self.plays = plays  # seconds from opened to closed, play by play

    @property
    def first(self):
        return self.plays[0]

    @property
    def again(self):
        return statistics.median(self.plays[1:])

    def __str__(self):
        return "opened -> closed " + ", ".join(f"{p * 1000:.0f}" for p in self.plays) + " ms"


def trace_plays(path):
    """Seconds from each opened to the closed after it, from Pelmor's trace."""
    plays, opened = [], None
    if os.path.exists(path):
        for line in open(path, encoding="utf-8", errors="replace"):
            stamp, _, rest = line.partition(" ")
            if rest.startswith("opened "):
                opened = int(stamp) / 1000
            elif rest.startswith("closed") and opened is not None:
                plays.append(int(stamp) / 1000 - opened)
                opened = None
    return plays


def pelmor_run(binary, clip, env, cores):
    home = tempfile.mkdtemp(prefix="pelmor-bench.")
    try:
        os.chmod(home, 0o700)
        trace = os.path.join(home, "trace")
        with open(os.path.join(home, "Pelmor.ini"), "w") as ini:
            ini.write("[Option]\nLoop=1\n")
        run_env = dict(env, PELMOR_CONFIG_DIR=home, XDG_RUNTIME_DIR=home, PELMOR_TRACE_FILE=trace)
        proc = subprocess.Popen(benchlib.pinned(cores, [binary, clip]), env=run_env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 60
        while (time.monotonic() < deadline and proc.poll() is None
               and len(trace_plays(trace)) < PLAYS):
            time.sleep(0.05)
        proc.send_signal(signal.SIGTERM)
        proc.wait()
        plays = trace_plays(trace)
        if len(plays) < PLAYS:
            raise RuntimeError(f"Pelmor closed {len(plays)} clips, not {PLAYS}")
        return Run(plays[:PLAYS])
    finally:
        shutil.rmtree(home, ignore_errors=True)


def mpv_run(clip, env, cores):
    home = tempfile.mkdtemp(prefix="mpv-bench.")
    path = os.path.join(home, "socket")
    proc = subprocess.Popen(benchlib.pinned(cores, ["mpv", "--no-config", "--vo=null", "--idle=yes",
                                                    f"--input-ipc-server={path}"]),
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 20
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                raise RuntimeError("mpv made no IPC socket")
            time.sleep(0.02)
        with socket.socket(socket.AF_UNIX) as connection:
            connection.connect(path)
            stream = connection.makefile("rwb")

            def load():
                stream.write(json.dumps({"command": ["loadfile", clip]}).encode() + b"\n")
                stream.flush()

            load()
            plays, opened = [], None
            while len(plays) < PLAYS:
                line = stream.readline()
                if not line:
                    raise RuntimeError("mpv closed its IPC socket")
                event = json.loads(line).get("event")
                if event == "file-loaded":
                    opened = time.monotonic()
                elif event == "end-file" and opened is not None:
                    plays.append(time.monotonic() - opened)
                    opened = None
                    load()
        return Run(plays)
    finally:
        proc.terminate()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)


def main():
    args = benchlib.race_arguments(__doc__)
    binary = os.path.abspath(os.path.join(args.build, "pelmor"))
    # Alone in its folder, outside the temporary folder (Pelmor treats clips there as
    # streams, which have no folder to repeat).
    clip = benchlib.make_marker_clip(
        os.path.abspath(os.path.join(args.build, "bench-media", "clip-end", "marker-2s.rm")),
        seconds=CLIP_SECONDS)
    with benchlib.environment() as env:
        results = benchlib.pairs(args.pairs, 1,
                                 lambda: pelmor_run(binary, clip, env, args.cores),
                                 lambda: mpv_run(clip, env, args.cores))
    print(f"pelmor / mpv over {len(results)} pairs on cores {args.cores}, "
          f"a {CLIP_SECONDS} s clip, opened -> closed (medians):")
    for label, figure in (("first play ", lambda r: r.first), ("plays again", lambda r: r.again)):
        print(f"  {label}  {benchlib.median(results, 0, figure) * 1000:6.0f} ms"
              f" vs {benchlib.median(results, 1, figure) * 1000:6.0f} ms"
              f"   ratio {benchlib.median_ratio(results, figure):.2f}x"
              f"   difference {benchlib.median_difference(results, figure) * 1000:+.0f} ms")


if __name__ == "__main__":
    main()
