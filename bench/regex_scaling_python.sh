#!/usr/bin/env bash
# bench/regex_scaling beside CPython on the same work, in one run, with both allocator settings and
# the ratio of the times (bench/scaling_python.py says how each side is timed).
# Usage: bench/regex_scaling_python.sh [path/to/bench/regex_scaling]   (ROUNDS, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/scaling_python.py regex_scaling "${1:-build/bench/regex_scaling}" "${ROUNDS:-3}"
