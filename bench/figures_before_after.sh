#!/usr/bin/env bash
# Every capability's figures before and after a change, in one run: two builds
# of bench/figures_every_capability (an older commit's and this tree's) run in
# alternated rounds; per row the least figures time of each, the change's share
# of the old time, and figures over solve (the goal is under 10 and under 1 ms).
# Usage: bench/figures_before_after.sh OLD_PROGRAM [NEW_PROGRAM]   (ROUNDS, default 3)
#   OLD_PROGRAM: the benchmark built from the older commit (git archive it into a
#   folder and build the target figures_every_capability there).
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: bench/figures_before_after.sh OLD_PROGRAM [NEW_PROGRAM]}
new=${2:-build/bench/figures_every_capability}
for p in "$old" "$new"; do
    [[ -x $p ]] || { echo "figures_before_after.sh: no program at $p" >&2; exit 2; }
done

python3 - "$old" "$new" "${ROUNDS:-3}" <<'PY'
import json, subprocess, sys

old, new, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])

def run(program):
    out = subprocess.run([program, "--benchmark_min_time=0.2", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    return {b["name"]: b for b in json.loads(out)["benchmarks"]}

runs = {old: [], new: []}
for _ in range(rounds):
    for program in (old, new):
        runs[program].append(run(program))

def least(program, name, counter):
    return min(r[name][counter] for r in runs[program] if name in r)

names = [n for n in runs[new][0] if all(n in r for r in runs[old])]
print(f"{'row':32} {'solve_us':>8} {'before':>8} {'after':>8} {'after/':>6} {'x solve':>7}")
met_before = met_after = 0
for name in names:
    label = runs[new][0][name].get("label") or name
    solve = least(new, name, "solve_us")
    before, after = least(old, name, "figures_us"), least(new, name, "figures_us")
    if name.startswith("every_capability"):
        met_before += before < 1000 and before / least(old, name, "solve_us") < 10
        met_after += after < 1000 and after / solve < 10
    print(f"{label[:32]:32} {solve:8.1f} {before:8.0f} {after:8.0f} {after / before:6.2f} {after / solve:7.1f}")
print(f"capabilities under 10 x their solve and under 1 ms: {met_before} before, {met_after} after")
PY
