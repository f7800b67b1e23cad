#!/usr/bin/env bash
# Builds the driver in release form and runs the demo.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target demo
cd "$root/build/release" && ./bin/demo "$@"
