#!/usr/bin/env bash
# bench/dict_scaling beside CPython on the same work, at n and 10n, in one run, with both allocator
# settings and the ratio of the times (bench/scaling_python.py says how each side is timed).
# Usage: bench/dict_scaling_python.sh [path/to/bench/dict_scaling]   (ROUNDS, default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 bench/scaling_python.py dict_scaling "${1:-build/bench/dict_scaling}" "${ROUNDS:-3}"
