#!/usr/bin/env bash
# Start-up of the torven program: process start to exit for `torven --version` and
# `torven --help` beside `python3 -c pass` (goal: under 3 ms, loading none of the
# window's libraries; the shared objects loaded are counted), and process start to the first frame under Xvfb: the
# moment the window's background colour shows at the screen's centre, read from
# the screen that Xvfb keeps in a file (-fbdir). Medians of RUNS runs (default 20).
# Usage: bench/startup.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
runs=${RUNS:-20}
[[ -x $torven ]] || { echo "startup.sh: no program at $torven; build the torven target first" >&2; exit 2; }

python3 - "$torven" "$runs" <<'PY'
import os, shutil, statistics, struct, subprocess, sys, tempfile, time

torven, runs = sys.argv[1], int(sys.argv[2])

def median_ms(command, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

def shared_objects(command):
    # What the dynamic loader maps before main, as ldd lists it (the vDSO is not a file).
    listed = subprocess.run(command, env=dict(os.environ, LD_TRACE_LOADED_OBJECTS="1"), capture_output=True,
                            text=True, check=True).stdout
    return sum(1 for line in listed.splitlines() if "=>" in line or line.strip().startswith("/"))

python_ms = median_ms(['python3', '-c', 'pass'])
for flag in ("--version", "--help"):
    ms = median_ms([torven, flag])
    verdict = "meets" if ms < 3.0 else "misses"
    print(f"{'torven ' + flag:<36} {ms:8.2f} ms  ({ms / python_ms:.2f} x python3; {verdict} the 3 ms goal; "
          f"{shared_objects([torven, flag])} shared objects)")
print(f"{'python3 -c pass':<36} {python_ms:8.2f} ms")

xvfb = shutil.which("Xvfb")
if xvfb is None:
    print("start to first frame: skipped, Xvfb is not installed")
    sys.exit(0)
display = f":{300 + os.getpid() % 500}"
screen_folder = tempfile.mkdtemp()
width, height = 1000, 700
server = subprocess.Popen([xvfb, display, "-nolisten", "tcp", "-br", "-screen", "0", f"{width}x{height}x24",
                           "-fbdir", screen_folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def centre_pixel(screen):
    # The XWD file: a big-endian header (its size first), the colour map, then 32-bit pixels.
    screen.seek(0)
    header = screen.read(100)
    header_size, bytes_per_line, colours = (struct.unpack(">I", header[i:i + 4])[0] for i in (0, 48, 76))
    screen.seek(header_size + colours * 12 + (height // 2) * bytes_per_line + (width // 2) * 4)
    return screen.read(4)

try:
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    while not os.path.exists(socket):
        time.sleep(0.01)
    screen_file = os.path.join(screen_folder, "Xvfb_screen0")
    while not os.path.exists(screen_file) or os.path.getsize(screen_file) < 100:  # the header is written
        time.sleep(0.01)
    screen = open(screen_file, "rb", buffering=0)
    blank = centre_pixel(screen)
    for renderer in ("opengl", "vulkan"):
        times = []
        for _ in range(runs):
            with tempfile.TemporaryDirectory() as folder:
                env = dict(os.environ, LOCALAPPDATA=folder, DISPLAY=display, SDL_VIDEODRIVER="x11")
                env.pop("TORVEN_RENDERER", None)
                start = time.perf_counter()
                child = subprocess.Popen([torven, "--renderer", renderer, "--size", "800x600"], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                drawn = False
                while not drawn and child.poll() is None:
                    drawn = centre_pixel(screen) != blank
                elapsed = (time.perf_counter() - start) * 1000
                child.terminate()
                child.wait()
                while centre_pixel(screen) != blank:  # the window is gone before the next run
                    time.sleep(0.001)
                if drawn:
                    times.append(elapsed)
        label = f"start to first frame ({renderer})"
        if times:
            print(f"{label:<36} {statistics.median(times):8.1f} ms")
        else:
            print(f"{label:<36} did not draw")
finally:
    server.kill()
    server.wait()
    shutil.rmtree(screen_folder, ignore_errors=True)
PY
