"""Shared parts of the benchmarks that race Pelmor against a peer program on one machine.

Both programs of a pair run on the same X server (a display below :10, so mpv's x11 output
keeps using shared memory), reach the same PulseAudio server with a null sink, and are pinned
to the same cores. Runs are interleaved in pairs after a warm-up pair, and each figure is the
median of the pair-by-pair ratios, so slow drifts of a shared machine hit both programs alike.
The first frame is seen from outside: the clip carries a saturated marker box on a grey
picture, and the root window is read until the box shows.
"""
import argparse
import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import statistics
import subprocess
import tempfile
import time

SCREEN = (1024, 768)
DEFAULT_CORES = "2,3"


def log(text):
    print(text, flush=True)


@contextlib.contextmanager
def x_display():
    """A private Xvfb on the first free display from :1 to :9; yields its name."""
    for number in range(1, 10):
        if not (os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock")):
            break
    else:
        raise RuntimeError("no free X display below :10")
    name = f":{number}"
    server = subprocess.Popen(
        ["Xvfb", name, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        env = dict(os.environ, DISPLAY=name)
        for _ in range(100):
            if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.05)
        else:
            raise RuntimeError(f"Xvfb on {name} did not start")
        yield name
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def sound_server():
    """A PulseAudio server with a null sink as default; yields the PULSE_SERVER value."""
    runtime = tempfile.mkdtemp(prefix="pelmor-bench-pulse.")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=runtime)
    server = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "--use-pid-file=no", "--load=module-null-sink sink_name=bench_null",
         "--load=module-native-protocol-unix"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    address = f"unix:{runtime}/pulse/native"
    try:
        env["PULSE_SERVER"] = address
        for _ in range(100):
            if subprocess.run(["pactl", "info"], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
            time.sleep(0.05)
        else:
            raise RuntimeError("PulseAudio did not start")
        subprocess.run(["pactl", "set-default-sink", "bench_null"], env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        yield address
    finally:
        server.terminate()
        server.wait()
        shutil.rmtree(runtime, ignore_errors=True)


@contextlib.contextmanager
def environment():
    """X display and sound server for both programs; yields the environment to run them in."""
    with x_display() as display, sound_server() as pulse:
        yield dict(os.environ, DISPLAY=display, PULSE_SERVER=pulse)


def pinned(cores, argv):
    """argv run on the given cores (a taskset list such as "2,3")."""
    return ["taskset", "-c", cores] + list(argv)


def race_arguments(doc):
    """The arguments every race takes: BUILD_DIR, PAIRS and --cores."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("pairs", nargs="?", type=int, default=5)
    parser.add_argument("--cores", default=DEFAULT_CORES)
    return parser.parse_args()


def start_mpv(clip, env, cores):
    """The peer: a fresh `mpv --no-config --vo=x11` on clip, pinned, with no terminal output."""
    return subprocess.Popen(pinned(cores, ["mpv", "--no-config", "--vo=x11", clip]), env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)


# The marker: a magenta box in the middle of a grey moving picture.
MARKER_SIZE = 96


def make_marker_clip(path, size="640x480", seconds=20, rate=25):
    """A RealMedia clip (RV20 video, AC3 audio) whose every frame shows the marker box."""
    if os.path.exists(path):
        return path
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    width, height = (int(v) for v in size.split("x"))
    box = (f"drawbox=x={(width - MARKER_SIZE) // 2}:y={(height - MARKER_SIZE) // 2}:"
           f"w={MARKER_SIZE}:h={MARKER_SIZE}:color=0xFF00FF@1:t=fill")
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", f"testsrc=size={size}:rate={rate},hue=s=0,{box}",
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
         "-t", str(seconds), "-c:v", "rv20", "-b:v", "600k", "-c:a", "ac3", "-b:a", "64k",
         "-f", "rm", path + ".part"], check=True)
    os.replace(path + ".part", path)
    return path


_MARKER_PIXEL = re.compile(rb"HLH[HLM]")
_BYTE_CLASS = bytes(ord("H") if b > 180 else ord("L") if b < 90 else ord("M") for b in range(256))


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class RootWindow:
    """Reads the root window of an X display, for the marker."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open X display {display}")
        self.root = self.x.XDefaultRootWindow(self.display)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def shows_marker(self):
        """True when enough sampled pixels of the screen are the marker's magenta."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, self.root, 0, 0, SCREEN[0], SCREEN[1],
                                 all_planes, z_pixmap)
        if not image:
            return False
        try:
            info = image.contents
            raw = ctypes.string_at(info.data, info.bytes_per_line * info.height)
        finally:
            self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            self.x.XFree(ctypes.cast(image, ctypes.c_void_p))
        # Each byte becomes H (high), L (low) or M; the marker's pixels (blue, green, red,
        # padding of any value) read HLH., which no grey, yellow or red of either window gives.
        return len(_MARKER_PIXEL.findall(raw.translate(_BYTE_CLASS))) >= 1000  # also at half size


def wait_for_marker(root, start, timeout=20.0):
    """Seconds from start (a time.monotonic() value) until the marker shows, or None."""
    while time.monotonic() - start < timeout:
        before = time.monotonic()
        if root.shows_marker():
            return before - start
    return None


def wait_rusage(proc):
    """Waits for proc; returns (CPU seconds, peak RSS in MiB) of it and its waited children."""
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    return usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def pairs(runs, warmup, first, second):
    """Calls first() and second() in `runs` interleaved pairs after `warmup` pairs, swapping
    which one starts each pair; returns the measured pairs [(first result, second result)]."""
    results = []
    for index in range(warmup + runs):
        if index % 2 == 0:
            a = first()
            b = second()
        else:
            b = second()
            a = first()
        if index >= warmup:
            results.append((a, b))
            log(f"  pair {index - warmup + 1}/{runs}: {a} | {b}")
    return results


def median_ratio(results, figure):
    """The median over pairs of figure(first) / figure(second)."""
    return statistics.median(figure(a) / figure(b) for a, b in results)


def median_difference(results, figure):
    """The median over pairs of figure(first) - figure(second)."""
    return statistics.median(figure(a) - figure(b) for a, b in results)


def median(results, side, figure):
    return statistics.median(figure(pair[side]) for pair in results)
