#!/usr/bin/env bash
# Start-up of the torven program, each row beside its reference in the same run:
# process start to exit for `torven --version` and `torven --help` beside
# `/bin/true` and `python3 -c pass` (goal: under 3 ms, loading none of the window's
# libraries; the shared objects that the loader maps are counted), and process
# start to the first frame under Xvfb beside a bare SDL window that clears once
# (build/bench/bare_window; goal: within 1.1 times it): the moment a colour shows
# in the windows' middle, read from the screen that Xvfb keeps in a file (-fbdir).
# The rounds alternate between the commands, each round starting at the next; min and median of
# RUNS rounds (default 20). On this machine a page fault costs tens of microseconds, so each
# console row also gives the median of the page faults of a run (minor faults, from the child's
# resource use), which load does not move.
# BEFORE=path/to/another/torven adds that build's rows to the same rounds, for a before/after;
# XVFB_DISPLAY=:N gives the measuring X server a display number of the caller's choice.
# Usage: [BEFORE=path/to/old/torven] [XVFB_DISPLAY=:N] bench/startup.sh [path/to/torven [path/to/bare_window]]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
bare=${2:-build/bench/bare_window}
runs=${RUNS:-20}
before=${BEFORE:-}
[[ -x $torven ]] || { echo "startup.sh: no program at $torven; build the torven target first" >&2; exit 2; }
[[ -z $before || -x $before ]] || { echo "startup.sh: no program at BEFORE=$before" >&2; exit 2; }

python3 - "$torven" "$bare" "$runs" "$before" <<'PY'
import os, shutil, statistics, struct, subprocess, sys, tempfile, time

torven, bare, runs, before = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

def row(label, times, note=""):
    print(f"{label:<40} min {min(times):8.2f} ms  median {statistics.median(times):8.2f} ms{note}")

def shared_objects(command):
    # Every library the loader maps over the whole run, dlopen's included (not the program itself,
    # the loader or the vDSO).
    err = subprocess.run(command, env=dict(os.environ, LD_DEBUG="files"), stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True).stderr
    return len({line.split("file=")[1].split()[0] for line in err.splitlines()
                if "file=" in line and "generating link map" in line})

def run_once(command):
    # Wall time in ms and the child's minor page faults.
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.perf_counter()
        pid = os.posix_spawnp(command[0], command, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
        _, status, usage = os.wait4(pid, 0)
        elapsed = (time.perf_counter() - start) * 1000
    finally:
        os.close(devnull)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"startup.sh: {' '.join(command)} failed")
    return elapsed, usage.ru_minflt

programs = {"torven": torven, "before: torven": before} if before else {"torven": torven}
commands = {}
for name, program in programs.items():
    commands.update({f"{name} --version": [program, "--version"], f"{name} --help": [program, "--help"]})
commands.update({"/bin/true": ["/bin/true"], "python3 -c pass": ["python3", "-c", "pass"]})
times = {label: [] for label in commands}
faults = {label: [] for label in commands}
def rotated(items, round_number):
    # Each round starts at another command: the first of a round follows the last of the one
    # before (python3, a window), whose caches and processor it finds disturbed.
    items = list(items)
    shift = round_number % len(items)
    return items[shift:] + items[:shift]

for round_number in range(runs):
    for label, command in rotated(commands.items(), round_number):
        ms, minor = run_once(command)
        times[label].append(ms)
        faults[label].append(minor)
python_ms = statistics.median(times["python3 -c pass"])
true_ms = statistics.median(times["/bin/true"])
for label in commands:
    note = f"  {statistics.median(faults[label]):4.0f} faults"
    if "torven" in label:
        ms = statistics.median(times[label])
        verdict = "meets" if ms < 3.0 else "misses"
        note += (f"  ({ms / python_ms:.3f} x python3, {ms / true_ms:.2f} x /bin/true; {verdict} the 3 ms goal; "
                 f"{shared_objects(commands[label])} libraries loaded)")
    row(label, times[label], note)

xvfb = shutil.which("Xvfb")
if xvfb is None:
    print("start to first frame: skipped, Xvfb is not installed")
    sys.exit(0)
display = os.environ.get("XVFB_DISPLAY") or f":{300 + os.getpid() % 500}"
screen_folder = tempfile.mkdtemp()
width, height = 1000, 700
server = subprocess.Popen([xvfb, display, "-nolisten", "tcp", "-br", "-screen", "0", f"{width}x{height}x24",
                           "-fbdir", screen_folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

# The pixel read: inside every window (800 x 600, centred), but not at the screen's centre, where
# Xvfb draws the pointer into its screen: a program that sets its pointer's shape changes that pixel
# long before its first frame.
probe_x, probe_y = width // 2 - width // 8, height // 2 - height // 8

def probe_pixel(screen):
    # The XWD file: a big-endian header (its size first), the colour map, then 32-bit pixels.
    screen.seek(0)
    header = screen.read(100)
    header_size, bytes_per_line, colours = (struct.unpack(">I", header[i:i + 4])[0] for i in (0, 48, 76))
    screen.seek(header_size + colours * 12 + probe_y * bytes_per_line + probe_x * 4)
    return screen.read(4)

try:
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    while not os.path.exists(socket):
        time.sleep(0.01)
    screen_file = os.path.join(screen_folder, "Xvfb_screen0")
    while not os.path.exists(screen_file) or os.path.getsize(screen_file) < 100:  # the header is written
        time.sleep(0.01)
    screen = open(screen_file, "rb", buffering=0)
    blank = probe_pixel(screen)

    def first_frame_ms(command):
        # None when the window closed or did not draw within ten seconds.
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, LOCALAPPDATA=folder, DISPLAY=display, SDL_VIDEODRIVER="x11")
            env.pop("TORVEN_RENDERER", None)
            start = time.perf_counter()
            child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            drawn = False
            while not drawn and child.poll() is None and time.perf_counter() - start < 10:
                drawn = probe_pixel(screen) != blank
            elapsed = (time.perf_counter() - start) * 1000
            child.terminate()
            child.wait()
            # The window is gone before the next run: the probe shows the bare screen for 50 ms on end.
            blank_since = None
            while blank_since is None or time.perf_counter() - blank_since < 0.05:
                if probe_pixel(screen) != blank:
                    blank_since = None
                elif blank_since is None:
                    blank_since = time.perf_counter()
                time.sleep(0.001)
            return elapsed if drawn else None

    windows = {}
    for name, program in programs.items():
        prefix = "before: " if name.startswith("before") else ""
        for renderer in ("opengl", "vulkan"):
            windows[f"{prefix}start to first frame ({renderer})"] = [program, "--renderer", renderer, "--size", "800x600"]
    if os.access(bare, os.X_OK):
        windows["bare SDL window, one clear"] = [bare]
    else:
        print(f"bare SDL window: skipped, no program at {bare} (build the bare_window target)")
    frames = {label: [] for label in windows}
    for round_number in range(runs):
        for label, command in rotated(windows.items(), round_number):
            ms = first_frame_ms(command)
            if ms is not None:
                frames[label].append(ms)
    bare_times = frames.get("bare SDL window, one clear")
    for label, measured in frames.items():
        if not measured:
            print(f"{label:<40} did not draw")
            continue
        note = ""
        if "start to first frame" in label and bare_times:
            ratio = statistics.median(measured) / statistics.median(bare_times)
            verdict = "meets" if ratio <= 1.1 else "misses"
            # The fastest runs, which the machine's other load moves least, beside the medians.
            fastest = min(measured) / min(bare_times)
            note = f"  ({ratio:.2f} x the bare window, {fastest:.2f} x at the fastest; {verdict} the 1.1 goal)"
        row(label, measured, note)
finally:
    server.kill()
    server.wait()
    shutil.rmtree(screen_folder, ignore_errors=True)
PY
