#!/usr/bin/env python3
"""Pelmor, the engine alone (`mpv --no-config --vo=x11`) and whichever of VLC, Celluloid,
SMPlayer and Haruna are installed, on a 640x480 RealMedia clip and a 1280x720 H.264 clip:
first frame, CPU for the clip, peak RSS, libraries mapped, CPU while paused, and the
hand-over of a second start for players with a single-instance mode.

Every figure is taken from outside, the same way for every player: the marker on screen,
/proc for the process and its descendants. All run on one X server (no window manager), one
sound server, one session bus and the same cores. Each round runs every player once, in an
order that rotates from round to round; ratios are to the engine alone of the same round,
and the table gives their medians.

usage: bench/players_race.py [BUILD_DIR] [ROUNDS] [--cores LIST] [--players a,b] [--clips rm,h264]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import benchlib  # noqa: E402

CLIP_SECONDS = 20
PAUSED_SECONDS = 10
QUIET = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class Player:
    def __init__(self, name, program, argv, handover_argv=None, as_user=False):
        self.name = name
        self.program = program
        self.argv = argv                    # clip -> command line
        self.handover_argv = handover_argv  # clip -> command line of either start, or None
        self.as_user = as_user              # refuses to run as root

    def installed(self):
        return shutil.which(self.program) is not None

    def command(self, argv, cores):
        if self.as_user and os.geteuid() == 0:
            # A user namespace in which this process is user 1000: files, the sound server
            # and the X server still see root.
            argv = ["unshare", "--user", "--map-user=1000", "--map-group=1000"] + argv
        return benchlib.pinned(cores, argv)


def players(build):
    pelmor = os.path.abspath(os.path.join(build, "pelmor"))
    return [
        Player("pelmor", pelmor, lambda clip: [pelmor, clip], lambda clip: [pelmor, clip]),
        Player("mpv", "mpv", lambda clip: ["mpv", "--no-config", "--vo=x11", clip]),
        # Without the question of its first start about network access.
        Player("vlc", "vlc", lambda clip: ["vlc", "--no-qt-privacy-ask", clip],
               lambda clip: ["vlc", "--no-qt-privacy-ask", "--one-instance",
                             "--no-playlist-enqueue", clip], as_user=True),
        Player("celluloid", "celluloid", lambda clip: ["celluloid", clip],
               lambda clip: ["celluloid", clip]),
        Player("smplayer", "smplayer", lambda clip: ["smplayer", clip],
               lambda clip: ["smplayer", clip]),
        Player("haruna", "haruna", lambda clip: ["haruna", clip]),
    ]


class Home:
    """One player's own home for the whole race, as a user's settings would be."""

    def __init__(self, root, name):
        self.path = os.path.join(root, name)
        os.makedirs(self.path, mode=0o700)

    def environment(self, env):
        return dict(env, HOME=self.path, XDG_CONFIG_HOME=f"{self.path}/.config",
                    XDG_CACHE_HOME=f"{self.path}/.cache", XDG_DATA_HOME=f"{self.path}/.local/share",
                    XDG_RUNTIME_DIR=self.path, PELMOR_CONFIG_DIR=self.path)


class Run:
    """One player's figures on one clip in one round; None where not seen."""

    def __init__(self):
        self.first_frame = self.cpu = self.rss = self.libraries = None
        self.paused_cpu = self.handover = None


def start(player, argv, home, env, cores, root):
    # Nothing of an earlier run may still show the marker.
    deadline = time.monotonic() + 10
    while root.shows_marker() and time.monotonic() < deadline:
        time.sleep(0.1)
    return subprocess.Popen(player.command(argv, cores), env=home.environment(env), **QUIET)


def play_run(player, clip, home, env, cores, root):
    """First frame; CPU until the clip has played for its length after it; peak RSS; the
    libraries mapped a second after the first frame."""
    run = Run()
    began = time.monotonic()
    proc = start(player, player.argv(clip), home, env, cores, root)
    tree = benchlib.ProcessTree(proc.pid)
    try:
        run.first_frame = benchlib.wait_for_marker(root, began)
        if run.first_frame is None:
            return run
        time.sleep(1)
        run.libraries = tree.libraries()
        time.sleep(max(0.0, began + run.first_frame + CLIP_SECONDS - time.monotonic()))
        run.cpu = tree.cpu()
        run.rss = tree.peak_rss()
        return run
    finally:
        tree.end()


def picture_still(root, seconds=1.0):
    before = root.grab()
    time.sleep(seconds)
    return before == root.grab()


def pause_by_key(root, env):
    """Space on the picture's window, as a user pauses; True once the picture stands still."""
    for _ in range(3):
        centre = root.marker_centre()
        if centre is None:
            return False
        subprocess.run(["xdotool", "mousemove", str(centre[0]), str(centre[1])], env=env, **QUIET)
        shell = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=env,
                               capture_output=True, text=True).stdout
        window = dict(line.split("=", 1) for line in shell.split() if "=" in line).get("WINDOW")
        if window:
            subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, **QUIET)
        subprocess.run(["xdotool", "key", "space"], env=env, **QUIET)
        # Controls shown by the pointer's move hide again meanwhile.
        time.sleep(3)
        if picture_still(root):
            return True
    return False


def paused_run(player, clip, home, env, cores, root):
    """CPU over PAUSED_SECONDS once the player is paused by Space and stands still."""
    run = Run()
    began = time.monotonic()
    proc = start(player, player.argv(clip), home, env, cores, root)
    tree = benchlib.ProcessTree(proc.pid)
    try:
        if benchlib.wait_for_marker(root, began) is None:
            return run
        time.sleep(1)
        if not pause_by_key(root, env):
            return run
        before = tree.thread_cpu()
        time.sleep(PAUSED_SECONDS)
        run.paused_cpu = tree.thread_cpu() - before
        return run
    finally:
        tree.end()


def handover_run(player, plain, clip, home, env, cores, root):
    """A second start of clip while the player plays plain: until the marker shows. The
    engine alone has no such mode: a fresh start to its first frame is its figure."""
    run = Run()
    if player.handover_argv is None:
        run.handover = started_to_marker(player, player.argv(clip), home, env, cores, root)
        return run
    first = start(player, player.handover_argv(plain), home, env, cores, root)
    first_tree = benchlib.ProcessTree(first.pid)
    try:
        time.sleep(4)  # playing, window shown
        if first.poll() is not None:
            return run
        run.handover = started_to_marker(
            player, player.handover_argv(clip), home, env, cores, root
        )
    finally:
        first_tree.end()
    return run


def started_to_marker(player, argv, home, env, cores, root):
    """Starts argv and waits for the marker on screen; the time from the start."""
    began = time.monotonic()
    proc = start(player, argv, home, env, cores, root)
    tree = benchlib.ProcessTree(proc.pid)
    try:
        return benchlib.wait_for_marker(root, began)
    finally:
        tree.end()


def rotated(items, by):
    by %= len(items)
    return items[by:] + items[:by]


def race(kind, clip, plain, roster, homes, env, args, root):
    """Every figure for one clip: {player name: [Run per round]}, and the players that never
    showed the clip."""
    benchlib.log(f"{kind}: warm-up")
    shows = [p for p in roster if play_run(p, clip, homes[p.name], env, args.cores, root).first_frame]
    silent = [p.name for p in roster if p not in shows]
    runs = {p.name: [Run() for _ in range(args.rounds)] for p in shows}

    def each_round(measure, take):
        for index in range(args.rounds):
            for player in rotated(shows, index):
                run = measure(player, index)
                take(runs[player.name][index], run)
            benchlib.log(f"  round {index + 1}/{args.rounds} done")

    def copy(*fields):
        def take(into, run):
            for field in fields:
                setattr(into, field, getattr(run, field))
        return take

    benchlib.log(f"{kind}: playing")
    each_round(lambda p, i: play_run(p, clip, homes[p.name], env, args.cores, root),
               copy("first_frame", "cpu", "rss", "libraries"))
    benchlib.log(f"{kind}: paused")
    each_round(lambda p, i: paused_run(p, clip, homes[p.name], env, args.cores, root),
               copy("paused_cpu"))
    benchlib.log(f"{kind}: hand-over")
    each_round(lambda p, i: handover_run(p, plain, clip, homes[p.name], env, args.cores, root),
               copy("handover"))
    return runs, silent


def summary(runs, name, field, reference="mpv"):
    """(median, median of per-round ratios to the reference) of one figure."""
    own = [getattr(r, field) for r in runs[name]]
    values = [v for v in own if v is not None]
    if not values:
        return None, None
    ratios = [a / b for a, b in zip(own, (getattr(r, field) for r in runs.get(reference, [])))
              if a is not None and b]
    return statistics.median(values), statistics.median(ratios) if ratios else None


def differences(runs, name, field, reference="mpv"):
    pairs = zip((getattr(r, field) for r in runs[name]),
                (getattr(r, field) for r in runs.get(reference, [])))
    values = [a - b for a, b in pairs if a is not None and b is not None]
    return statistics.median(values) if values else None


def report(kind, runs, silent, roster, args):
    load = os.getloadavg()[0]
    print(f"\n{kind}, {args.rounds} rounds on cores {args.cores}, load {load:.1f}"
          f" (medians; x = ratio to mpv in the same round)")
    print(f"  {'player':10} {'first frame':>15} {'cpu for the clip':>16} {'peak rss':>18}"
          f" {'libraries':>9} {'paused, 10 s':>12} {'hand-over':>22}")
    for player in roster:
        if player.name in silent:
            print(f"  {player.name:10} does not show this clip")
            continue
        if player.name not in runs:
            continue
        frame, frame_x = summary(runs, player.name, "first_frame")
        cpu, cpu_x = summary(runs, player.name, "cpu")
        rss, _ = summary(runs, player.name, "rss")
        rss_d = differences(runs, player.name, "rss")
        libs, _ = summary(runs, player.name, "libraries")
        paused, _ = summary(runs, player.name, "paused_cpu")
        hand, hand_x = summary(runs, player.name, "handover")

        def ms(v, x):
            return "-" if v is None else f"{v * 1000:.0f} ms" + (f" {x:.2f}x" if x else "")

        def sec(v, x):
            return "-" if v is None else f"{v:.2f} s" + (f" {x:.2f}x" if x else "")

        rss_text = "-" if rss is None else f"{rss:.1f} MiB" + (
            f" {rss_d:+.1f}" if rss_d is not None and player.name != "mpv" else "")
        lib_text = "-" if libs is None else f"{libs:.0f}"
        paused_text = "-" if paused is None else f"{paused * 1000:.1f} ms"
        hand_text = ("fresh start " if player.handover_argv is None and player.name == "mpv"
                     else "") + ms(hand, hand_x)
        if player.handover_argv is None and player.name != "mpv":
            hand_text = "no such mode"
        print(f"  {player.name:10} {ms(frame, frame_x):>15} {sec(cpu, cpu_x):>16} {rss_text:>18}"
              f" {lib_text:>9} {paused_text:>12} {hand_text:>22}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("rounds", nargs="?", type=int, default=3)
    parser.add_argument("--cores", default=benchlib.DEFAULT_CORES)
    parser.add_argument("--players", default="", help="only these, by name")
    parser.add_argument("--clips", default="rm,h264")
    args = parser.parse_args()

    roster = players(args.build)
    if args.players:
        wanted = args.players.split(",")
        roster = [p for p in roster if p.name in wanted]
    for player in roster:
        if not player.installed():
            benchlib.log(f"{player.name}: not installed, skipped")
    roster = [p for p in roster if p.installed()]

    # Outside the temporary folder: Pelmor treats clips there as streams.
    media = os.path.abspath(os.path.join(args.build, "bench-media"))
    clips = {
        "rm": ("640x480 RealMedia (RV20, AC3)",
               benchlib.make_marker_clip(os.path.join(media, "marker-vga-20s.rm")),
               benchlib.make_plain_clip(os.path.join(media, "plain-vga-60s.rm"))),
        "h264": ("1280x720 H.264 (AAC)",
                 benchlib.make_h264_marker_clip(os.path.join(media, "marker-720p-20s.mp4")),
                 benchlib.make_plain_clip(os.path.join(media, "plain-720p-60s.mp4"), h264=True)),
    }
    benchlib.adopt_orphans()
    results = []
    with tempfile.TemporaryDirectory(prefix="pelmor-bench-homes.") as root_dir, \
            benchlib.environment() as env:
        homes = {p.name: Home(root_dir, p.name) for p in roster}
        root = benchlib.RootWindow(env["DISPLAY"])
        try:
            for key in args.clips.split(","):
                kind, clip, plain = clips[key]
                runs, silent = race(kind, clip, plain, roster, homes, env, args, root)
                results.append((kind, runs, silent))
                report(kind, runs, silent, roster, args)
        finally:
            root.close()
    print("\nsummary")
    for kind, runs, silent in results:
        report(kind, runs, silent, roster, args)


if __name__ == "__main__":
    main()
