#!/usr/bin/env bash
# The question reader's instructions per question, which the machine's load does not move:
# bench/ask_documented and bench/ask_textbook of one or two builds run under callgrind, each
# question asked once after the warm-up and dumped on its own (bench/ask_timing.hpp). Per build:
# the median and the largest count over the documented questions and over the textbook table,
# and one question's count at each length of ask_question_of_length.
# Usage: bench/ask_instructions.sh BUILD_DIR [OTHER_BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ $# -ge 1 ]] || { echo "usage: bench/ask_instructions.sh BUILD_DIR [OTHER_BUILD_DIR]" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "ask_instructions.sh: valgrind is not installed" >&2; exit 2; }
for dir in "$@"; do
    for p in ask_documented ask_textbook; do
        [[ -x $dir/bench/$p ]] || { echo "ask_instructions.sh: no program at $dir/bench/$p" >&2; exit 2; }
    done
done

python3 - "$@" <<'PY'
import concurrent.futures, glob, os, re, subprocess, sys, tempfile

def counts(program, row):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--collect-atstart=no", f"--callgrind-out-file={out}",
                        program, f"--benchmark_filter={row}", "--benchmark_min_time=0"],
                       check=True, capture_output=True, text=True, env=dict(os.environ, TN_ASK_DUMP_EACH="1"))
        found = []
        for name in glob.glob(out + ".*"):
            with open(name) as f:
                for line in f:
                    if line.startswith(("summary:", "totals:")):
                        found.append(int(line.split()[1]))
                        break
        return sorted(c for c in found if c > 0)

lengths = (160, 400, 800, 1700)
def runs(build):
    return [(f"{build}/bench/ask_documented", "every_documented"), (f"{build}/bench/ask_textbook", "every_textbook")] + \
           [(f"{build}/bench/ask_textbook", f"of_length/{n}$") for n in lengths]

jobs = [(b, p, r) for b in sys.argv[1:] for p, r in runs(b)]
with concurrent.futures.ThreadPoolExecutor(int(os.environ.get("JOBS", "4"))) as pool:
    results = dict(zip(jobs, pool.map(lambda j: counts(j[1], j[2]), jobs)))

for build in sys.argv[1:]:
    print(f"{build}:")
    for program, row in runs(build):
        c = results[(build, program, row)]
        if not c:
            print(f"  {row:18} no dumps")
        elif row.startswith("every"):
            print(f"  {row:18} {len(c):4} questions  median {c[len(c) // 2]:>10,}  max {c[-1]:>10,} instructions")
        else:
            print(f"  {row:18} {c[len(c) // 2]:>10,} instructions")
PY
