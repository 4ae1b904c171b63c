#!/usr/bin/env bash
# bench/sym_algebra beside GiNaC in the same runs: ROUNDS runs (default 5) of the whole program,
# each timing our rows and GiNaC's (ginac/<name>), so the two sides alternate. Prints the
# CPU time per operation of each side, min and median over the rounds, and ours over GiNaC's
# (medians). A build without GiNaC prints our rows alone and says so.
# Usage: bench/sym_ginac.sh [path/to/bench/sym_algebra]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/bench/sym_algebra}
[[ -x $program ]] || { echo "sym_ginac.sh: no program at $program; build bench/sym_algebra first" >&2; exit 2; }

python3 - "$program" "${ROUNDS:-5}" <<'PY'
import json, statistics, subprocess, sys

program, rounds = sys.argv[1], int(sys.argv[2])
times, skipped = {}, set()
for _ in range(rounds):
    out = subprocess.run([program, "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    for row in json.loads(out)["benchmarks"]:
        if row.get("error_occurred"):
            skipped.add(row.get("error_message", ""))
            continue
        if "cpu_time" not in row:  # the fitted growth of the integration rows
            continue
        times.setdefault(row["name"], []).append(row["cpu_time"])  # microseconds, as the rows are set

print(f"{'work':<34} {'ours min':>10} {'ours med':>10} {'GiNaC min':>10} {'GiNaC med':>10} {'ratio':>6}")
for work, ours in times.items():
    if work.startswith("ginac/"):
        continue
    peer = times.get("ginac/" + work)
    line = f"{work:<34} {min(ours):9.1f}u {statistics.median(ours):9.1f}u"
    if peer:
        ratio = statistics.median(ours) / statistics.median(peer)
        line += f" {min(peer):9.1f}u {statistics.median(peer):9.1f}u {ratio:6.2f}"
    print(line)
for message in sorted(skipped):
    print("skipped:", message)
PY
