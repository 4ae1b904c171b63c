#!/usr/bin/env bash
# The whole `torven --selftest`, from process start to exit, RUNS times (default
# 10), beside `python3 -c pass` timed in the same run; min and median of each.
# Usage: bench/selftest.sh [path/to/torven]
set -euo pipefail
cd "$(dirname "$0")/.."
torven=${1:-build/desktop/torven}
runs=${RUNS:-10}
[[ -x $torven ]] || { echo "selftest.sh: no program at $torven; build the torven target first" >&2; exit 2; }

python3 - "$torven" "$runs" <<'PY'
import os, statistics, subprocess, sys, tempfile, time

torven, runs = sys.argv[1], int(sys.argv[2])

def times_ms(command, env=None):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        times.append((time.perf_counter() - start) * 1000)
        if command[0] == torven and (done.returncode != 0 or not done.stdout.endswith(b"=> PASS\n")):
            sys.exit(f"selftest.sh: the self-test did not pass:\n{done.stdout.decode()}")
    return min(times), statistics.median(times)

with tempfile.TemporaryDirectory() as folder:
    env = dict(os.environ, LOCALAPPDATA=folder)
    env.pop("TORVEN_SELFTEST_VERBOSE", None)
    for label, command in ((f"torven --selftest ({os.cpu_count()} processors)", [torven, "--selftest"]),
                           ("python3 -c pass", ["python3", "-c", "pass"])):
        low, middle = times_ms(command, env)
        print(f"{label:<40} min {low:8.1f} ms   median {middle:8.1f} ms")
PY
