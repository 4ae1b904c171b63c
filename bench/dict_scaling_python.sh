#!/usr/bin/env bash
# bench/dict_scaling beside CPython on the same work, at n and 10n, in one run: CPU time per
# operation (ours: the benchmark's CPU time, median of REPS; CPython: process time per loop, the
# least of five rounds), and ours over CPython's. Both run twice: with the allocator's defaults,
# and with the settings that the program's window and self-test give their workers
# (platform/memory_reuse.cpp: blocks up to 64 MiB from the heaps, nothing trimmed below 1 GiB),
# here set through glibc's tunables, which set the same two thresholds.
# Usage: bench/dict_scaling_python.sh [path/to/bench/dict_scaling]   (REPS, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
ours=${1:-build/bench/dict_scaling}
[[ -x $ours ]] || { echo "dict_scaling_python.sh: no program at $ours; build bench/dict_scaling first" >&2; exit 2; }

python3 - "$ours" "${REPS:-5}" <<'PY'
import json, os, subprocess, sys

ours, reps = sys.argv[1], int(sys.argv[2])
workers = "glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=1073741824"
work = {
    "dict_fill_int_keys": ("", "d = {{}}\nfor i in range({n}): d[i] = i"),
    "set_membership": ("s = set(range({n}))", "for i in range({n}): i in s"),
    "set_from_list_with_duplicates": ("l = [i // 2 for i in range({n})]", "set(l)"),
    "dict_equality": ("a = {{i: i for i in range({n})}}; b = {{i: i for i in reversed(range({n}))}}", "a == b"),
}
cpython = r'''
import sys, time
setup, stmt, loops = sys.argv[1], sys.argv[2], int(sys.argv[3])
g = {}
exec(setup, g)
code = compile(stmt, "<work>", "exec")
best = None
for _ in range(5):
    start = time.process_time()
    for _ in range(loops):
        exec(code, g)
    t = (time.process_time() - start) / loops
    best = t if best is None else min(best, t)
print(best * 1000)
'''

def env_with(tunables):
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    if tunables:
        env["GLIBC_TUNABLES"] = tunables
    return env

def our_ms(tunables):
    out = subprocess.run([ours, "--benchmark_format=json", f"--benchmark_repetitions={reps}",
                          "--benchmark_report_aggregates_only=true"], env=env_with(tunables),
                         check=True, capture_output=True, text=True).stdout
    rows = json.loads(out)["benchmarks"]
    return {r["run_name"]: r["cpu_time"] for r in rows if r.get("aggregate_name") == "median"}

def cpython_ms(name, n, tunables):
    setup, stmt = work[name]
    loops = max(1, 200000 // n)
    out = subprocess.run([sys.executable, "-c", cpython, setup.format(n=n), stmt.format(n=n), str(loops)],
                         env=env_with(tunables), check=True, capture_output=True, text=True).stdout
    return float(out)

print(f"{'row':<42} {'allocator':<9} {'ours ms':>9} {'CPython ms':>11} {'ratio':>6}")
for label, tunables in (("default", ""), ("workers", workers)):
    mine = our_ms(tunables)
    for row, t in mine.items():
        name, n = row.split("/")
        theirs = cpython_ms(name, int(n), tunables)
        print(f"{row:<42} {label:<9} {t:9.3f} {theirs:11.3f} {t / theirs:6.2f}")
PY
