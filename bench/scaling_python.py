"""A scaling benchmark beside CPython on the same work, in one run, printing ours over CPython's.

CPU time per operation, the best of ROUNDS rounds in which the two sides take turns row by row, so
that both meet the machine's load alike: ours is the benchmark's CPU time, CPython's timeit's best
of five with the process clock, its own loop included. Both run twice: with
the allocator's defaults, and with the settings that the program's window and self-test give their
workers (platform/memory_reuse.cpp: blocks up to 64 MiB from the heaps, nothing trimmed below
1 GiB), here set through glibc's tunables, which set the same two thresholds.
Usage: python3 bench/scaling_python.py dict_scaling|regex_scaling [path/to/the/benchmark] [ROUNDS]
"""
import json, os, subprocess, sys

CIRCUIT = 'import re; p = re.compile(r"\\d+"); t = ("R1 = 4.7 kohm, C2 = 100 nF; " * 4000)[:{n}]'
WORK = {  # benchmark: row name -> (setup, statement), with {n} the row's size
    "dict_scaling": {
        "dict_fill_int_keys": ("", "d = {{}}\nfor i in range({n}): d[i] = i"),
        "set_membership": ("s = set(range({n}))", "for i in range({n}): i in s"),
        "set_from_list_with_duplicates": ("l = [i // 2 for i in range({n})]", "set(l)"),
        "dict_equality": ("a = {{i: i for i in range({n})}}; b = {{i: i for i in reversed(range({n}))}}",
                          "a == b"),
    },
    "regex_scaling": {  # CPython's re has no JIT: both findall rows have the one twin
        "findall_numbers_jit": (CIRCUIT, "p.findall(t)"),
        "findall_numbers_interpreter": (CIRCUIT, "p.findall(t)"),
        "search_near_end": ("import re; s = 'a' * ({n} - 1) + 'é'; p = re.compile('é')", "p.search(s, {n} - 10)"),
    },
}
WORKERS = "glibc.malloc.mmap_threshold=67108864:glibc.malloc.trim_threshold=1073741824"
TIMEIT = r'''
import sys, time, timeit
timer = timeit.Timer(sys.argv[2], sys.argv[1], timer=time.process_time)
loops, _ = timer.autorange()
print(min(timer.repeat(5, loops)) / loops * 1e9)
'''
NS_PER = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def env_with(tunables):
    env = dict(os.environ)
    env.pop("GLIBC_TUNABLES", None)
    if tunables:
        env["GLIBC_TUNABLES"] = tunables
    return env


def our_rows(program):
    out = subprocess.run([program, "--benchmark_list_tests"], check=True, capture_output=True, text=True).stdout
    return out.split()


def our_ns(program, row, tunables):
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_filter=^{row}$"],
                         env=env_with(tunables), check=True, capture_output=True, text=True).stdout
    [r] = json.loads(out)["benchmarks"]
    return r["cpu_time"] * NS_PER[r["time_unit"]]


def cpython_ns(setup, stmt, tunables):
    out = subprocess.run([sys.executable, "-c", TIMEIT, setup, stmt], env=env_with(tunables),
                         check=True, capture_output=True, text=True).stdout
    return float(out)


def shown(ns):
    return f"{ns / 1e6:11.3f} ms" if ns >= 1e5 else f"{ns:11.1f} ns"


def main():
    bench = sys.argv[1]
    program = sys.argv[2] if len(sys.argv) > 2 else f"build/bench/{bench}"
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    if not os.access(program, os.X_OK):
        sys.exit(f"scaling_python.py: no program at {program}; build bench/{bench} first")
    print(f"{'row':<40} {'allocator':<9} {'ours':>14} {'CPython':>14} {'ratio':>6}")
    rows = our_rows(program)
    for label, tunables in (("default", ""), ("workers", WORKERS)):
        for row in rows:
            name, n = row.split("/")
            setup, stmt = (part.format(n=n) for part in WORK[bench][name])
            ours, theirs = [], []
            for _ in range(rounds):
                ours.append(our_ns(program, row, tunables))
                theirs.append(cpython_ns(setup, stmt, tunables))
            ours, theirs = min(ours), min(theirs)
            print(f"{row:<40} {label:<9} {shown(ours)} {shown(theirs)} {ours / theirs:6.2f}")


main()
