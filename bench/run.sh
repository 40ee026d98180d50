#!/usr/bin/env bash
# bench/run.sh [--quick] [--builds] [--startup] [--quiet-only] [--neighbours N] [--out FILE]: builds the
# i686 and x86_64 release programs with the benchmark's own small programs, then measures them
# side by side under Wine on a private X display and prefix and writes the medians to
# docs/benchmarks.md. A full run takes about 50 minutes (two rounds of 600 s countdowns);
# --quick about 8; --builds (size, start-up and memory of both builds, put into the existing
# report) about 2; --quiet-only (the CPU time of the wait for quiet, each measure alone and all
# together, and of its system calls one by one) about 6; --startup (the timer's start-up against the
# plain window and the phases of both) about 3.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=2  # the machine is shared: never more than two compile jobs

for preset in mingw-i686 mingw-x86_64; do
  dir=build/bench-${preset#mingw-}
  # --fresh: the toolchain files pick the compilers, and a kept cache would keep old ones.
  cmake --fresh --preset "$preset" -B "$dir" -DTIMER_BUILD_BENCH=ON >/dev/null
  cmake --build "$dir" -j"$jobs" --target ShutdownTimer bench_plain_window bench_minimal_window \
    bench_minimal_window_libs bench_naive_counter bench_naive_counter_libs bench_driver \
    bench_quiet_calls
done

exec scripts/wine-session.sh python3 bench/benchmark.py \
  --build32 build/bench-i686 --build64 build/bench-x86_64 "$@"
