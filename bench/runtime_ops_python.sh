#!/usr/bin/env bash
# CPython's time for the work that bench/runtime_ops measures, with python3 -m timeit.
# The loop of timeit itself costs a few nanoseconds per iteration, included in each figure.
set -euo pipefail
t() { printf '%-34s ' "$1"; shift; python3 -m timeit "$@" | sed 's/.*: //'; }
t int_add -s 'a=123456; b=654321' 'a + b'
t float_multiply -s 'a=1.5; b=2.25' 'a * b'
t int_add_overflowing_into_bigint -s 'a=2**63-1; b=1' 'a + b'
t bigint_multiply/1000 -s 'import math; a=7**int(1000/0.845098)+1; b=a+2' 'a * b'
t bigint_multiply/100000 -s 'a=7**int(100000/0.845098)+1; b=a+2' 'a * b'
t fraction_add -s 'from fractions import Fraction as F; a=F(1,3); b=F(1,7)' 'a + b'
t float_repr_of_tenth_sum -s 'x=0.1+0.2' 'repr(x)'
t repr_of_4000_digit_int -s 'n=7**int(4000/0.845098)+11' 'repr(n)'
t clone_of_list -s 'l=list(range(1000))' 'm = l'
t format_6g -s 'x=1234.56789' "format(x, '.6g')"
floats='import random; r=random.Random(12345); l=[r.uniform(1,10)*10**r.randint(-12,12)*r.choice((1,-1)) for _ in range(N)]'
t repr_of_list_of_1000_floats -s "${floats/N/1000}" 'repr(l)'
t pattern_search_10kb -s 'import re; t=("R1 = 4.7 kohm, C2 = 100 nF; the output is taken across R2. "*170)+"Vout = 3.3 V"; p=re.compile(r"Vout\s*=\s*([0-9.]+)\s*V")' 'p.search(t)'
t sorted_10000_floats -s "${floats/N/10000}" 'sorted(l)'
t fsum_10000_floats -s "import math; ${floats/N/10000}" 'math.fsum(l)'
