#!/usr/bin/env bash
# The netlist capabilities beside ngspice on the same resistor ladders that
# bench/netlist_solve builds (196 and 1,988 characters): thevenin_equivalent
# beside `tf v(last) v1`, dc_node_voltages beside `op`. CPU time per operation
# in alternated rounds, min and median, and ours over ngspice's. ngspice's time
# per operation is that of a run repeating the analysis REPEATS times less that
# of a run that only reads the circuit. Without ngspice the comparison is
# skipped, and said so.
# Usage: bench/netlist_ngspice.sh [path/to/bench/netlist_solve]   (ROUNDS, default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
ours=${1:-build/bench/netlist_solve}
[[ -x $ours ]] || { echo "netlist_ngspice.sh: no program at $ours; build bench/netlist_solve first" >&2; exit 2; }

python3 - "$ours" "${ROUNDS:-5}" <<'PY'
import json, os, shutil, statistics, subprocess, sys, tempfile

ours, rounds = sys.argv[1], int(sys.argv[2])
sizes = (200, 2000)  # the benchmark's arguments: at most this many characters

def ladder(max_chars):
    """The netlist of bench/netlist_solve's ladder() and its last node."""
    netlist, last, k = "V1 1 0 10", 1, 1
    while True:
        stage = f"; R{2 * k - 1} {k} {k + 1} 1000; R{2 * k} {k + 1} 0 2000"
        if len(netlist) + len(stage) > max_chars:
            return netlist, last
        netlist, last, k = netlist + stage, k + 1, k + 1

def our_times():
    """CPU µs per operation of each of our rows in one run of the benchmark."""
    rows = "|".join(f"{name}/{n}$" for name in ("thevenin_equivalent_ladder", "dc_node_voltages_ladder")
                    for n in sizes)
    result = subprocess.run([ours, f"--benchmark_filter={rows}", "--benchmark_format=json"],
                            capture_output=True, text=True, check=True)
    times = {}
    for b in json.loads(result.stdout)["benchmarks"]:
        scale = {"us": 1.0, "ms": 1000.0, "ns": 0.001}[b["time_unit"]]
        times[b["name"]] = b["cpu_time"] * scale
    return times

ngspice = shutil.which("ngspice")
folder = tempfile.mkdtemp()

def deck(n, analysis, repeats):
    netlist, last = ladder(n)
    command = f"tf v({last}) v1" if analysis == "tf" else "op"
    path = os.path.join(folder, f"{analysis}_{n}_{repeats}.cir")
    with open(path, "w") as f:
        f.write("ladder\n" + "\n".join(netlist.split("; ")) +
                f"\n.control\nrepeat {repeats}\n{command}\ndestroy all\nend\n.endc\n.end\n")
    return path

def cpu_seconds(path):
    # ngspice -b exits with 1 when a deck prints nothing, as these do; a fault shows on standard error.
    child = subprocess.Popen([ngspice, "-b", path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    errors = child.stderr.read().decode(errors="replace")
    _, _, usage = os.wait4(child.pid, 0)
    if "error" in errors.lower():
        raise SystemExit(f"netlist_ngspice.sh: ngspice failed on {path}: {errors}")
    return usage.ru_utime + usage.ru_stime

repeats = {200: 20000, 2000: 4000}
peer_rows = {"thevenin_equivalent_ladder": "tf", "dc_node_voltages_ladder": "op"}

def ngspice_times():
    times = {}
    for name, analysis in peer_rows.items():
        for n in sizes:
            reading = cpu_seconds(deck(n, analysis, 0))
            repeated = cpu_seconds(deck(n, analysis, repeats[n]))
            times[f"{name}/{n}"] = max(repeated - reading, 0.0) / repeats[n] * 1e6
    return times

load = os.getloadavg()[0]
samples_ours, samples_peer = {}, {}
for _ in range(rounds):
    for k, v in our_times().items():
        samples_ours.setdefault(k, []).append(v)
    if ngspice:
        for k, v in ngspice_times().items():
            samples_peer.setdefault(k, []).append(v)
shutil.rmtree(folder, ignore_errors=True)

print(f"CPU µs per operation, {rounds} alternated rounds, load {load:.1f} at the start")
print(f"{'row':<38} {'ours min':>9} {'median':>9} {'ngspice min':>12} {'median':>9} {'ratio':>6} {'of mins':>8}")
for name, analysis in peer_rows.items():
    for n in sizes:
        key = f"{name}/{n}"
        mine = samples_ours[key]
        line = f"{key:<38} {min(mine):9.1f} {statistics.median(mine):9.1f}"
        if ngspice:
            peer = samples_peer[key]
            line += (f" {min(peer):12.1f} {statistics.median(peer):9.1f}"
                     f" {statistics.median(mine) / statistics.median(peer):6.2f}"
                     f" {min(mine) / min(peer):8.2f}")
        print(line)
# How each row's time grows from the shortest ladder to the longest, by medians.
for name in peer_rows:
    small, large = (f"{name}/{n}" for n in (sizes[0], sizes[-1]))
    growth = f"growth {name} {sizes[0]} -> {sizes[-1]}: ours x{statistics.median(samples_ours[large]) / statistics.median(samples_ours[small]):.2f}"
    if ngspice:
        growth += f", ngspice x{statistics.median(samples_peer[large]) / statistics.median(samples_peer[small]):.2f}"
    print(growth)
print(f"load {os.getloadavg()[0]:.1f} at the end")
if not ngspice:
    print("ngspice is not installed (scripts/install-deps installs it): the comparison is skipped")
else:
    print("ratio: our median over ngspice's, and our min over ngspice's min; thevenin beside tf, node voltages beside op")
PY
