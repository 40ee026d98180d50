#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively (plain and under
# AddressSanitizer/UndefinedBehaviorSanitizer), a short fuzzing run, both Windows builds, and for
# each of them the Windows tests and end-to-end checks under Wine on a private Xvfb display: the
# 32-bit program we ship and the 64-bit one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
step() { printf '\n=== %s ===\n' "$*"; }

for preset in native native-asan fuzz; do
  step "$preset: build and test"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  ctest --preset "$preset"
done

# Both builds first: each build's hand-over check starts the other build's program too.
for preset in mingw-i686 mingw-x86_64; do
  step "$preset: build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done

# Each build's tests in a Wine prefix of their own, made now, after the 32-bit Wine is installed.
failed=()
step "mingw-i686 (the program we ship): Windows and end-to-end tests under Wine"
if ! reason=$(/usr/lib/wine/wine --version 2>&1); then
  echo "NOTE: this machine cannot run 32-bit programs (${reason##*: }): the 32-bit build's" \
       "tests are reported as skipped, and only the 64-bit build is run here."
fi
scripts/wine-session.sh ctest --preset mingw-i686 || failed+=(mingw-i686)
step "mingw-x86_64: Windows and end-to-end tests under Wine"
scripts/wine-session.sh ctest --preset mingw-x86_64 || failed+=(mingw-x86_64)
if ((${#failed[@]})); then
  echo "Failed under Wine: ${failed[*]}"
  exit 1
fi
