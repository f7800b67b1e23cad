#!/usr/bin/env bash
# Builds the driver in release form (the driver itself is always -O2) and runs
# the triangle fill benchmark; arguments go to the benchmark.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target fill_benchmark
cd "$root/build/release" && ./bin/fill_benchmark "$@"
