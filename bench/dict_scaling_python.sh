#!/usr/bin/env bash
# CPython's time for the work that bench/dict_scaling measures, with python3 -m timeit, at n and 10n.
set -euo pipefail
t() { printf '%-40s ' "$1"; shift; python3 -m timeit "$@" | sed 's/.*: //'; }
for n in 10000 100000; do
    t "dict_fill_int_keys/$n" "d = {}
for i in range($n): d[i] = i"
    t "set_membership/$n" -s "s = set(range($n))" "for i in range($n): i in s"
    t "set_from_list_with_duplicates/$n" -s "l = [i // 2 for i in range($n)]" 'set(l)'
    t "dict_equality/$n" -s "a = {i: i for i in range($n)}; b = {i: i for i in reversed(range($n))}" 'a == b'
done
