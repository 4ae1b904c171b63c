#!/usr/bin/env bash
# CPython's time for the work that bench/text_scaling measures, with python3 -m timeit, at n and 10n.
set -euo pipefail
t() { printf '%-40s ' "$1"; shift; python3 -m timeit "$@" | sed 's/.*: //'; }
for n in 10000 100000; do
    t "index_every_char_ascii/$n" -s "s='a'*$n" 'for i in range(len(s)): s[i]'
    t "index_every_char_one_non_ascii/$n" -s "s='a'*($n-1)+'é'" 'for i in range(len(s)): s[i]'
done
for n in 100000 1000000; do
    t "len_of_text/$n" -s "s='a'*($n-1)+'é'" 'len(s)'
done
for n in 10000 100000; do
    t "append_char_repeatedly/$n" $'s = ""\nfor i in range('"$n"$'): s += "x"'
done
for n in 100000 1000000; do
    t "pattern_search_near_end/$n" -s "import re; s='a'*($n-1)+'é'; p=re.compile('é')" "p.search(s, $n-10)"
done
