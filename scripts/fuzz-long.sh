#!/usr/bin/env bash
# fuzz-long.sh [SECONDS] [extra libFuzzer options...]: fuzzes the settings store for a long time
# (default one hour). Builds the "fuzz" preset in build/fuzz-long; the growing corpus is kept in
# build/fuzz-long/corpus between runs (seeded from tests/fuzz/corpus, which is never written),
# and crashing inputs land in build/fuzz-long/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-3600}
shift || true
build=build/fuzz-long
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j2 --target config_fuzzer
mkdir -p "$build/corpus" "$build/findings"
exec "$build/tests/fuzz/config_fuzzer" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
  -dict=tests/fuzz/xml.dict -artifact_prefix="$build/findings/" -print_final_stats=1 "$@" \
  "$build/corpus" tests/fuzz/corpus
