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
