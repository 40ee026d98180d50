#!/usr/bin/env bash
# Builds everything and runs every test: the portable core natively (plain and under
# AddressSanitizer/UndefinedBehaviorSanitizer), a short fuzzing run, both Windows builds, and the
# Windows tests and end-to-end checks under Wine on a private Xvfb display.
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

step "mingw-i686: build (the program we ship)"
cmake --preset mingw-i686 >/dev/null
cmake --build --preset mingw-i686 -j"$jobs"

step "mingw-x86_64: build, then Windows and end-to-end tests under Wine"
cmake --preset mingw-x86_64 >/dev/null
cmake --build --preset mingw-x86_64 -j"$jobs"
scripts/wine-session.sh ctest --preset mingw-x86_64
