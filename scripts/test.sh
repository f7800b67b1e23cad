#!/usr/bin/env bash
# Builds a separate tree with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the whole test suite; arguments go to ctest.
# With --tsan first: a ThreadSanitizer tree (build/tsan) instead, running the
# thread tests (tests/threads, and the drawables' tests of the window system)
# unless ctest arguments say otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/ensure-deps.sh"
thread_tests='^(ThreadStress|SecondBoardProcessDrawing|Drawables)[.]'
if [ "${1:-}" = "--tsan" ]; then
  shift
  build="$root/build/tsan"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_TSAN=ON -DKORVEL_TESTS=ON -DKORVEL_WERROR=ON >/dev/null
  cmake --build "$build" -j"$(nproc)"
  cd "$build"
  [ $# -gt 0 ] || set -- -R "$thread_tests"
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" ctest --output-on-failure -j"$(nproc)" "$@"
  exit
fi
build="$root/build/sanitize"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKORVEL_SANITIZE=ON -DKORVEL_TESTS=ON -DKORVEL_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
