#!/usr/bin/env bash
# CPython's time for the work that bench/search_position_scaling measures, with python3 -m timeit.
set -euo pipefail
for n in 100000 1000000; do
    printf 'search_near_the_end/%-8s ' "$n"
    python3 -m timeit -s "import re; t='Ω'+'x'*($n-1); p=re.compile('x')" "p.search(t, $n-10)" | sed 's/.*: //'
done
