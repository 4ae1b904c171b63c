#!/usr/bin/env bash
# CPU time of the window at rest: torven opens the voltage divider's page under
# Xvfb with each renderer, is left alone for 10 s after it settles, and the
# user and system time over those 10 s is read from /proc, the program's own
# threads apart from the software rasteriser's: as it opens, with the ask box's
# text cursor blinking (two repaints a second); with nothing active, after a
# click (through the X server's XTEST extension) on the Vin row's label; and
# with the cursor in the Vin value box after a click into it.
# Usage: bench/window_idle.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
[[ -x $torven ]] || { echo "window_idle.sh: no program at $torven; build the torven target first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "window_idle.sh: Xvfb is not installed (scripts/install-deps)" >&2; exit 2; }

python3 - "$torven" <<'PY'
import ctypes, os, shutil, subprocess, sys, tempfile, time

torven = sys.argv[1]
display = f":{300 + os.getpid() % 500}"
server = subprocess.Popen(["Xvfb", display, "-nolisten", "tcp", "-screen", "0", "1280x800x24"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
ticks = os.sysconf("SC_CLK_TCK")

# The CPU time of the program's own threads and of the software renderer's
# rasteriser threads (named llvmpipe-N, for lavapipe too), which do a GPU's work.
def cpu_seconds(pid):
    own = raster = 0.0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue  # a thread that ended
        used = (int(fields[11]) + int(fields[12])) / ticks  # utime, stime
        if name.startswith("llvmpipe"):
            raster += used
        else:
            own += used
    return own, raster

def click(x, y):
    x11 = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    connection = ctypes.c_void_p(x11.XOpenDisplay(display.encode()))
    xtest.XTestFakeMotionEvent(connection, 0, x, y, 0)
    xtest.XTestFakeButtonEvent(connection, 1, True, 0)
    xtest.XTestFakeButtonEvent(connection, 1, False, 0)
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)

try:
    time.sleep(1)
    # The window opens with the ask box's caret blinking; a click on the Vin row's label takes the
    # keyboard from it and leaves nothing active; a click into the Vin value box moves the caret there.
    cases = (("nothing active", (330, 425)), ("the ask box's caret", None), ("the Vin box's caret", (520, 428)))
    for renderer, (what, point) in ((r, c) for r in ("opengl", "vulkan") for c in cases):
        data = tempfile.mkdtemp()
        env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=data, HOME=data)
        program = subprocess.Popen([torven, "--renderer", renderer, "--size", "1280x800",
                                    "--open", "electrical_engineering/voltage_divider"],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(5)  # the worked example's compute and figures
        if point:
            click(*point)  # at 1280 x 800
            time.sleep(1)
        before = cpu_seconds(program.pid)
        time.sleep(10)
        after = cpu_seconds(program.pid)
        own, raster = after[0] - before[0], after[1] - before[1]
        program.terminate()
        program.wait()
        shutil.rmtree(data, ignore_errors=True)
        print(f"{renderer:<8} 10 s idle, {what:<21}: {own:.2f} s of CPU in the program's threads, "
              f"{raster:.2f} s in the software rasteriser's")
finally:
    server.terminate()
    server.wait()
PY
