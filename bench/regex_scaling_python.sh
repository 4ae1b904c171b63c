#!/usr/bin/env bash
# CPython's time for the work that bench/regex_scaling measures, with python3 -m timeit.
set -euo pipefail
t() { printf '%-34s ' "$1"; shift; python3 -m timeit "$@" | sed 's/.*: //'; }
text='import re; p=re.compile(r"\d+"); t=("R1 = 4.7 kohm, C2 = 100 nF; "*4000)[:N]'
t findall_numbers/10000 -s "${text/N/10000}" 'p.findall(t)'
t findall_numbers/100000 -s "${text/N/100000}" 'p.findall(t)'
