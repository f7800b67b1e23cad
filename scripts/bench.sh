#!/usr/bin/env bash
# Builds the driver in release form (the driver itself is always -O2) and runs
# the triangle fill benchmark; arguments go to the benchmark. --compare (the
# side-by-side run with Mesa's llvmpipe) installs libosmesa6-dev when it is
# missing, --callgrind installs valgrind.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"

missing=()
for arg in "$@"; do
  case "$arg" in
    --compare) ls /usr/lib/*/libOSMesa.so.* >/dev/null 2>&1 || missing+=(libosmesa6-dev) ;;
    --callgrind) command -v valgrind >/dev/null 2>&1 || missing+=(valgrind) ;;
  esac
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

cmake -S "$root" -B "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target fill_benchmark
cd "$root/build/release" && ./bin/fill_benchmark "$@"
