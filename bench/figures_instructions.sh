#!/usr/bin/env bash
# Every capability's figures before and after a change in instructions, which
# the machine's load does not move: each row of bench/figures_every_capability
# of two builds (an older commit's and this tree's) runs under callgrind, once
# with one repetition and once with three, and the difference of the two halved
# is one steady figures request and one steady solve, without the costs of a
# first call. Per row: the solve's and the figures' instructions before and
# after, the figures' after over before, and figures over solve after.
# Usage: bench/figures_instructions.sh OLD_PROGRAM [NEW_PROGRAM]   (JOBS, default 4; FILTER, a regex)
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:?usage: bench/figures_instructions.sh OLD_PROGRAM [NEW_PROGRAM]}
new=${2:-build/bench/figures_every_capability}
for p in "$old" "$new"; do
    [[ -x $p ]] || { echo "figures_instructions.sh: no program at $p" >&2; exit 2; }
done
command -v valgrind >/dev/null || { echo "figures_instructions.sh: valgrind is not installed" >&2; exit 2; }

python3 - "$old" "$new" "${JOBS:-4}" "${FILTER:-.}" <<'PY'
import concurrent.futures, json, os, re, subprocess, sys, tempfile

old, new, jobs, pattern = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
labels = {}

def rows(program):
    out = subprocess.run([program, "--benchmark_list_tests=true"], check=True, capture_output=True,
                         text=True).stdout.split()
    return [r for r in out if re.search(pattern, r)]

def inclusive(program, row, repetitions):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        run = subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", program,
                              f"--benchmark_filter=^{re.escape(row)}$", "--benchmark_min_time=0",
                              f"--benchmark_repetitions={repetitions}", "--benchmark_format=json"],
                             check=True, capture_output=True, text=True)
        labels[row] = json.loads(run.stdout)["benchmarks"][0].get("label") or row
        text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                              check=True, capture_output=True, text=True).stdout
    cost = {}
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+\([^)]*\)\s+\S*:(tn::solve_json|tn::figures_for_request)\b", line)
        if m and m.group(2) not in cost:
            cost[m.group(2)] = int(m.group(1).replace(",", ""))
    return cost.get("tn::solve_json", 0), cost.get("tn::figures_for_request", 0)

def steady(program, row):
    s1, f1 = inclusive(program, row, 1)
    s3, f3 = inclusive(program, row, 3)
    return (s3 - s1) / 2, (f3 - f1) / 2

names = rows(new)
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    before = dict(zip(names, pool.map(lambda r: steady(old, r), names)))
    after = dict(zip(names, pool.map(lambda r: steady(new, r), names)))

print(f"{'row':32} {'solve_Ir':>9} {'before_Ir':>10} {'after_Ir':>10} {'after/':>6} {'x solve':>7}")
ratios = []
for name in names:
    (s0, f0), (s1, f1) = before[name], after[name]
    share = f1 / f0 if f0 else 0.0
    ratio = f1 / s1 if s1 else 0.0
    ratios.append((ratio, labels.get(name, name)))
    print(f"{labels.get(name, name):32} {s1:9.0f} {f0:10.0f} {f1:10.0f} {share:6.2f} {ratio:7.1f}")
ratios.sort()
if ratios:
    print(f"figures over solve in instructions: median {ratios[len(ratios) // 2][0]:.1f}, "
          f"worst {ratios[-1][0]:.1f} ({ratios[-1][1]})")
PY
