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
import signal
import statistics
import subprocess
import tempfile
import threading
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
def session_bus():
    """A private D-Bus session bus; yields its address."""
    server = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        address = server.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        yield address
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def environment():
    """X display, sound server and session bus for every program of a race; yields the
    environment to run them in."""
    with x_display() as display, sound_server() as pulse, session_bus() as bus:
        yield dict(os.environ, DISPLAY=display, PULSE_SERVER=pulse,
                   DBUS_SESSION_BUS_ADDRESS=bus)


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


def _marker_filter(size, rate):
    width, height = (int(v) for v in size.split("x"))
    box = (f"drawbox=x={(width - MARKER_SIZE) // 2}:y={(height - MARKER_SIZE) // 2}:"
           f"w={MARKER_SIZE}:h={MARKER_SIZE}:color=0xFF00FF@1:t=fill")
    return f"testsrc=size={size}:rate={rate},hue=s=0,{box}"


def _make_clip(path, size, seconds, rate, codecs):
    if os.path.exists(path):
        return path
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y",
         "-f", "lavfi", "-i", _marker_filter(size, rate),
         "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
         "-t", str(seconds)] + codecs + [path + ".part"], check=True)
    os.replace(path + ".part", path)
    return path


def make_marker_clip(path, size="640x480", seconds=20, rate=25):
    """A RealMedia clip (RV20 video, AC3 audio) whose every frame shows the marker box."""
    return _make_clip(path, size, seconds, rate,
                      ["-c:v", "rv20", "-b:v", "600k", "-c:a", "ac3", "-b:a", "64k", "-f", "rm"])


def make_h264_marker_clip(path, size="1280x720", seconds=20, rate=25):
    """An MP4 clip (H.264 high profile, AAC audio), the marker box on every frame."""
    return _make_clip(path, size, seconds, rate,
                      ["-c:v", "libx264", "-preset", "medium", "-pix_fmt", "yuv420p",
                       "-b:v", "2500k", "-c:a", "aac", "-b:a", "128k", "-movflags", "+faststart",
                       "-f", "mp4"])


def make_plain_clip(path, h264=False, size=None, seconds=60):
    """A grey clip without the marker, for a window to play before a hand-over: RealMedia
    (RV20, AC3) at 640x480, or H.264 (AAC) at 1280x720."""
    if os.path.exists(path):
        return path
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    size = size or ("1280x720" if h264 else "640x480")
    codecs = (["-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-f", "mp4"] if h264 else
              ["-c:v", "rv20", "-b:v", "200k", "-c:a", "ac3", "-b:a", "64k", "-f", "rm"])
    subprocess.run(
        ["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi",
         "-i", f"color=c=gray:size={size}:rate=25", "-f", "lavfi",
         "-i", "sine=frequency=440:sample_rate=44100", "-t", str(seconds)] + codecs +
        [path + ".part"], check=True)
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

    def grab(self):
        """The screen's pixels (4 bytes each, rows of SCREEN[0]), or None."""
        all_planes, z_pixmap = 0xFFFFFFFF, 2
        image = self.x.XGetImage(self.display, self.root, 0, 0, SCREEN[0], SCREEN[1],
                                 all_planes, z_pixmap)
        if not image:
            return None
        try:
            info = image.contents
            return ctypes.string_at(info.data, info.bytes_per_line * info.height)
        finally:
            self.x.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            self.x.XFree(ctypes.cast(image, ctypes.c_void_p))

    @staticmethod
    def _marker_pixels(raw):
        # Each byte becomes H (high), L (low) or M; the marker's pixels (blue, green, red,
        # padding of any value) read HLH., which no grey, yellow or red of either window gives.
        return [m.start() for m in _MARKER_PIXEL.finditer(raw.translate(_BYTE_CLASS))]

    def shows_marker(self):
        """True when enough sampled pixels of the screen are the marker's magenta."""
        raw = self.grab()
        return raw is not None and len(self._marker_pixels(raw)) >= 1000  # also at half size

    def marker_centre(self):
        """The (x, y) middle of the marker on screen, or None."""
        raw = self.grab()
        pixels = self._marker_pixels(raw) if raw else []
        if len(pixels) < 1000:
            return None
        pixels = [offset // 4 for offset in pixels if offset % 4 == 0]
        return (int(statistics.median(p % SCREEN[0] for p in pixels)),
                int(statistics.median(p // SCREEN[0] for p in pixels)))


def _read(path):
    try:
        with open(path) as file:
            return file.read()
    except OSError:
        return ""


class ProcessTree:
    """The processes of one program: the one started and every descendant, read from /proc.
    Peak RSS is the sum over the processes of each one's peak (VmHWM), sampled while they
    run; CPU is user + system time of the live processes and of the children they waited for."""

    TICKS = os.sysconf("SC_CLK_TCK")

    def __init__(self, pid):
        self.root = pid
        self.peaks = {}
        self.seen = {pid}
        self.running = True
        self.sampler = threading.Thread(target=self._sample_until_ended, daemon=True)
        self.sampler.start()

    def pids(self):
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                stat = _read(f"/proc/{entry}/stat")
                if stat:
                    children.setdefault(int(stat.rsplit(")", 1)[1].split()[1]), []).append(int(entry))
        found, waiting = [], [self.root]
        while waiting:
            pid = waiting.pop()
            found.append(pid)
            waiting += children.get(pid, [])
        self.seen.update(found)
        return found

    def cpu(self):
        """CPU seconds so far."""
        total = 0
        for pid in self.pids():
            fields = _read(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
            if len(fields) > 14:
                total += sum(int(v) for v in fields[11:15])  # utime stime cutime cstime
        return total / self.TICKS

    def thread_cpu(self):
        """CPU seconds so far of the threads alive now, to the nanosecond (for short spans in
        which no thread ends)."""
        total = 0
        for pid in self.pids():
            with contextlib.suppress(OSError):
                for task in os.listdir(f"/proc/{pid}/task"):
                    fields = _read(f"/proc/{pid}/task/{task}/schedstat").split()
                    if fields:
                        total += int(fields[0])
        return total / 1e9

    def sample(self):
        for pid in self.pids():
            match = re.search(r"^VmHWM:\s+(\d+) kB", _read(f"/proc/{pid}/status"), re.M)
            if match:
                self.peaks[pid] = max(self.peaks.get(pid, 0), int(match.group(1)))

    def _sample_until_ended(self):
        while self.running:
            self.sample()
            time.sleep(0.2)

    def peak_rss(self):
        """MiB."""
        self.sample()
        return sum(self.peaks.values()) / 1024.0

    def libraries(self):
        """Shared objects mapped by any of the processes."""
        names = set()
        for pid in self.pids():
            for line in _read(f"/proc/{pid}/maps").splitlines():
                path = line.split(None, 5)[-1] if line.count(" ") >= 5 else ""
                if re.search(r"\.so(\.|$)", path):
                    names.add(path)
        return len(names)

    def end(self):
        """Ends every process of the tree and reaps what is ours to reap."""
        self.running = False
        # Also what left the tree meanwhile: orphans come to this process.
        pids = self.pids() + [pid for pid in self.seen - {self.root} if _parent(pid) == os.getpid()]
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline and any(os.path.exists(f"/proc/{pid}") and
                                                  "State:\tZ" not in _read(f"/proc/{pid}/status")
                                                  for pid in pids):
            _reap()
            time.sleep(0.05)
        for pid in pids:
            with contextlib.suppress(ProcessLookupError):
                os.kill(pid, signal.SIGKILL)
        time.sleep(0.1)
        _reap()


def _parent(pid):
    fields = _read(f"/proc/{pid}/stat").rsplit(")", 1)[-1].split()
    return int(fields[1]) if len(fields) > 1 else None


def _reap():
    with contextlib.suppress(ChildProcessError):
        while os.waitpid(-1, os.WNOHANG)[0]:
            pass


def adopt_orphans():
    """Orphaned descendants of the programs started come to this process, which reaps them."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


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
