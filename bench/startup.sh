#!/usr/bin/env bash
# Start-up of the torven program: process start to exit for `torven --version`
# beside `python3 -c pass`, and process start to the open window under Xvfb
# (the log's "window open" line, written once the renderer runs, just before the
# first frame is drawn). Medians of RUNS runs (default 20).
# Usage: bench/startup.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
runs=${RUNS:-20}
[[ -x $torven ]] || { echo "startup.sh: no program at $torven; build the torven target first" >&2; exit 2; }

python3 - "$torven" "$runs" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

torven, runs = sys.argv[1], int(sys.argv[2])

def median_ms(command, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, check=True)
        times.append((time.perf_counter() - start) * 1000)
    return statistics.median(times)

print(f"{'torven --version':<36} {median_ms([torven, '--version']):8.1f} ms")
print(f"{'python3 -c pass':<36} {median_ms(['python3', '-c', 'pass']):8.1f} ms")

xvfb = shutil.which("Xvfb")
if xvfb is None:
    print("start to open window: skipped, Xvfb is not installed")
    sys.exit(0)
display = f":{300 + os.getpid() % 500}"
server = subprocess.Popen([xvfb, display, "-nolisten", "tcp", "-screen", "0", "1400x1000x24"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    socket = f"/tmp/.X11-unix/X{display[1:]}"
    while not os.path.exists(socket):
        time.sleep(0.01)
    for renderer in ("opengl", "vulkan"):
        times = []
        for _ in range(runs):
            with tempfile.TemporaryDirectory() as folder:
                env = dict(os.environ, LOCALAPPDATA=folder, DISPLAY=display, SDL_VIDEODRIVER="x11")
                env.pop("TORVEN_RENDERER", None)
                log = os.path.join(folder, "TORVEN", "torven.log")
                start = time.perf_counter()
                child = subprocess.Popen([torven, "--renderer", renderer], env=env,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                opened = False
                while not opened and child.poll() is None:
                    opened = os.path.exists(log) and "window open" in open(log).read()
                    if not opened:
                        time.sleep(0.001)
                elapsed = (time.perf_counter() - start) * 1000
                child.terminate()
                child.wait()
                if opened:
                    times.append(elapsed)
        label = f"start to open window ({renderer})"
        if times:
            print(f"{label:<36} {statistics.median(times):8.1f} ms")
        else:
            print(f"{label:<36} did not open")
finally:
    server.kill()
    server.wait()
PY
