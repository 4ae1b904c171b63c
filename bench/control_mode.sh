#!/usr/bin/env bash
# The control mode's own costs with the OpenGL renderer, headless and (when
# Xvfb is installed) under Xvfb: the time from writing a "theme dark" line to
# reading its reply (a strict wait of 120 ms and six frames, then the reply
# with its report), median of 15, and the CPU time of 10 s of a control run
# that waits for a line. The lines alternate the two themes, so from the third
# on the figures' pictures of the theme come back from the ones kept.
# Usage: bench/control_mode.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
[[ -x $torven ]] || { echo "control_mode.sh: no program at $torven; build the torven target first" >&2; exit 2; }

python3 - "$torven" <<'PY'
import os, select, shutil, statistics, subprocess, sys, tempfile, time

torven = sys.argv[1]
ticks = os.sysconf("SC_CLK_TCK")

def run(mode, display=None):
    global child
    folder = tempfile.mkdtemp(prefix="torven-control-bench-")
    env = dict(os.environ, LOCALAPPDATA=folder)
    args = [torven, "--control", "--renderer", "opengl", "--out", folder]
    if display:
        env.update(DISPLAY=display, SDL_VIDEODRIVER="x11")
    else:
        env.pop("DISPLAY", None)
        args.append("--headless")
    child = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    reply("open electrical_engineering/voltage_divider")
    reply("wait idle")
    times = []
    for i in range(15):
        times.append(reply("theme dark" if i % 2 == 0 else "theme light"))
    print(f"{mode}: theme line to its reply: median {statistics.median(times) * 1000:.1f} ms "
          f"(min {min(times) * 1000:.1f}, max {max(times) * 1000:.1f}; goal < 200 ms)")
    time.sleep(1)
    before = cpu_seconds()
    time.sleep(10)
    used = cpu_seconds() - before
    print(f"{mode}: 10 s of an idle control run: {used:.3f} s of CPU (goal < 0.05 s)")
    reply("quit")
    child.wait(timeout=10)
    shutil.rmtree(folder, ignore_errors=True)

def reply(line):
    start = time.perf_counter()
    child.stdin.write((line + "\n").encode())
    child.stdin.flush()
    got = child.stdout.readline()
    assert got.startswith(b'{"step"'), got[:200]
    return time.perf_counter() - start

def cpu_seconds():
    with open(f"/proc/{child.pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks

run("headless")
if shutil.which("Xvfb"):
    display = f":{300 + os.getpid() % 500}"
    server = subprocess.Popen(["Xvfb", display, "-nolisten", "tcp", "-screen", "0", "1600x1000x24"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        run("Xvfb", display)
    finally:
        server.terminate()
        server.wait()
PY
