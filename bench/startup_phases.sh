#!/usr/bin/env bash
# Where the start to the first frame goes, step by step, for the torven window with each
# renderer beside the bare SDL window (build/bench/bare_window): a library preloaded into each
# process (build/bench/startup_probe.so) marks the window library loaded, the video system
# started (SDL_Init), the window made (which loads the OpenGL or Vulkan driver), the context or
# device made, and the first frame put on the screen (the software drivers' image put, or
# vkQueuePresentKHR). Each row gives the median over the rounds of the time from the process's
# start to that mark and of the step that ends there; the rounds alternate between the windows,
# under an Xvfb of this script's own. BEFORE=path/to/another/torven adds that build's rows.
# Usage: [RUNS=n] [BEFORE=path/to/old/torven] [XVFB_DISPLAY=:N] bench/startup_phases.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
bare=build/bench/bare_window
probe=build/bench/startup_probe.so
for needed in "$torven" "$bare"; do
    [[ -x $needed ]] || { echo "startup_phases.sh: no program at $needed; build it first" >&2; exit 2; }
done
[[ -f $probe ]] || { echo "startup_phases.sh: no $probe; build the startup_probe target" >&2; exit 2; }
[[ -z ${BEFORE:-} || -x $BEFORE ]] || { echo "startup_phases.sh: no program at BEFORE=$BEFORE" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "startup_phases.sh: Xvfb is not installed" >&2; exit 2; }

python3 - "$torven" "$bare" "$(realpath "$probe")" "${RUNS:-15}" "${BEFORE:-}" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

torven, bare, probe, runs, before = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
display = os.environ.get("XVFB_DISPLAY") or f":{300 + os.getpid() % 500}"
server = subprocess.Popen(["Xvfb", display, "-nolisten", "tcp", "-br", "-screen", "0", "1000x700x24"],
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
windows = {"bare SDL window, one clear": [bare]}
for name, program in [("torven", torven)] + ([("before: torven", before)] if before else []):
    for renderer in ("opengl", "vulkan"):
        windows[f"{name} ({renderer})"] = [program, "--renderer", renderer, "--size", "800x600"]
# The steps in their order; the first frame is the first image put or frame presented.
steps = [("window library", lambda kind, detail: kind == "loaded" and detail.endswith("torven_window.so")),
         ("video system", lambda kind, detail: kind == "video-started"),
         ("window and driver", lambda kind, detail: kind == "window"),
         ("context or device", lambda kind, detail: kind == "device"),
         ("first frame shown", lambda kind, detail: kind == "presented")]

def marks_of(command):
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "marks")
        env = dict(os.environ, LOCALAPPDATA=folder, DISPLAY=display, SDL_VIDEODRIVER="x11", LD_PRELOAD=probe,
                   STARTUP_PROBE_OUT=out)
        env.pop("TORVEN_RENDERER", None)
        env["STARTUP_PROBE_T0"] = repr(time.clock_gettime(time.CLOCK_MONOTONIC) * 1000)
        child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        lines = []
        while time.monotonic() < deadline and child.poll() is None:
            lines = open(out).read().splitlines() if os.path.exists(out) else []
            if any(" presented" in line for line in lines):
                break
            time.sleep(0.01)
        child.terminate()
        child.wait()
    found = {}
    for line in lines:
        at, kind, *detail = line.split(" ", 2)
        for name, matches in steps:
            if name not in found and matches(kind, detail[0] if detail else ""):
                found[name] = float(at)
    return found

try:
    while not os.path.exists(f"/tmp/.X11-unix/X{display[1:]}"):
        time.sleep(0.01)
    seen = {label: {} for label in windows}
    for _ in range(runs):
        for label, command in windows.items():
            found = marks_of(command)
            previous = 0.0
            for name, _ in steps:
                if name in found:
                    seen[label].setdefault(name, []).append((found[name], found[name] - previous))
                    previous = found[name]
    for label, by_step in seen.items():
        print(label)
        for name, _ in steps:
            if name in by_step:
                at = statistics.median(a for a, _ in by_step[name])
                step = statistics.median(s for _, s in by_step[name])
                print(f"  {name:<22} at {at:7.2f} ms   step {step:7.2f} ms   ({len(by_step[name])} runs)")
finally:
    server.kill()
    server.wait()
PY
