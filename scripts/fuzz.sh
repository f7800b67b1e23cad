#!/usr/bin/env bash
# Runs the call-stream fuzzer under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer for N minutes (--minutes N, default 10).
# Installs clang and the libFuzzer package of its version with apt-get when
# missing, builds build/fuzz, and fuzzes from the inputs kept in
# tests/fuzz/seeds (its own corpus grows in build/fuzz/corpus). An input that
# crashes, leaks or hangs is kept as a new seed in tests/fuzz/seeds, which the
# test suite then replays; the script then fails.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
minutes=10
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    *) echo "usage: $0 [--minutes N]" >&2; exit 2 ;;
  esac
done

command -v clang++ >/dev/null 2>&1 || "$root/scripts/ensure-deps.sh" clang
version="$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)"
"$root/scripts/ensure-deps.sh" "libfuzzer-$version-dev"

build="$root/build/fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON \
  -DKORVEL_FUZZER=ON -DKORVEL_TESTS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target call_stream_fuzzer

seeds="$root/tests/fuzz/seeds"
corpus="$build/corpus"
found="$build/found"
mkdir -p "$corpus" "$found" "$build/run"
rm -f "$found"/*
status=0
(cd "$build/run" && KORVEL_TEST=1 ASAN_OPTIONS=detect_odr_violation=0 \
  "$build/bin/call_stream_fuzzer" -max_total_time=$((minutes * 60)) -max_len=16384 -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$found/" "$corpus" "$seeds") || status=$?

kept=0
for input in "$found"/*; do
  [ -f "$input" ] || continue
  cp "$input" "$seeds/$(basename "$input").seed"
  echo "kept $seeds/$(basename "$input").seed"
  kept=$((kept + 1))
done
if [ "$status" -ne 0 ] || [ "$kept" -ne 0 ]; then
  echo "the fuzzer found a failing input (exit $status)" >&2
  exit 1
fi
echo "no failing input in $minutes minutes"
